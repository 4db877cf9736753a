#!/usr/bin/env python3
"""Lists the functions of a program that catch C++ exceptions.

Reads the program's whole optimised LLVM IR (the text llvm-dis makes of what
the linker's LTO hands to code generation, so after inlining: a catch lives in
the function it ended up in) and prints, one a line, the name of every
function with a landing pad that catches: a typed catch, or a catch of
everything that does more than end the program. The landing pads clang puts in
a noexcept function, whose catch of everything only calls
__clang_call_terminate, do not count: without them a throw out of such a
function still ends the program, one frame further up.

The list is what emcc's EXCEPTION_CATCHING_ALLOWED takes: only these functions
keep the code that catches; everywhere else a call is a plain call.
"""
import argparse
import re
import sys

DEFINE = re.compile(r'^define [^@]*@("(?:[^"\\]|\\.)*"|[-\w$.]+)\(')
LABEL = re.compile(r'^("?[-\w$.]+"?):')
CLAUSE = re.compile(r'^\s+(catch|filter|cleanup)\b(.*)$')
BRANCH = re.compile(r'^\s+br label %("?[-\w$.]+"?)\s*$')
CALL = re.compile(r'\b(?:call|invoke)\b[^@]*@("?[-\w$.]+"?)\(')
# What a pad that only ends the program may call on its way.
ENDS = ('_ZSt9terminatev', '__clang_call_terminate')
HARMLESS = ('__cxa_begin_catch', 'llvm.')


def blocks_of(body):
    """The function's blocks: label -> its lines (the entry block is '0')."""
    blocks = {}
    label = '0'
    for line in body:
        m = LABEL.match(line)
        if m:
            label = m.group(1).strip('"')
            continue
        blocks.setdefault(label, []).append(line)
    return blocks


def only_ends(blocks, lines):
    """Whether code from here, through plain branches, only ends the program."""
    seen = set()
    while True:
        for line in lines:
            m = CALL.search(line)
            if m:
                callee = m.group(1).strip('"')
                if callee in ENDS:
                    return True
                if not callee.startswith(HARMLESS):
                    return False
            b = BRANCH.match(line)
            if b:
                target = b.group(1).strip('"')
                if target in seen or target not in blocks:
                    return False
                seen.add(target)
                lines = blocks[target]
                break
            if line.lstrip().startswith(('br ', 'ret ', 'resume ', 'switch ', 'unreachable')):
                return False
        else:
            return False


def catches(body):
    blocks = blocks_of(body)
    for lines in blocks.values():
        for i, line in enumerate(lines):
            if ' = landingpad ' not in line:
                continue
            typed = everything = False
            j = i + 1
            while j < len(lines) and CLAUSE.match(lines[j]):
                kind, rest = CLAUSE.match(lines[j]).groups()
                if kind == 'catch':
                    if rest.strip().endswith(' null'):
                        everything = True
                    else:
                        typed = True
                j += 1
            if typed or (everything and not only_ends(blocks, lines[j:])):
                return True
    return False


def catchers(lines):
    found = []
    name = None
    body = []
    for line in lines:
        m = DEFINE.match(line)
        if m:
            name, body = m.group(1).strip('"'), []
        elif name is not None and line.startswith('}'):
            if catches(body):
                found.append(name)
            name = None
        elif name is not None:
            body.append(line)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('ir', help='the program as LLVM IR text')
    parser.add_argument('-o', '--out', required=True, help='the list, one name a line')
    args = parser.parse_args()
    with open(args.ir, encoding='utf-8', errors='replace') as f:
        lines = f.read().splitlines()
    names = catchers(lines)
    if not names:
        sys.exit(f'{args.ir}: no function catches: not the whole program?')
    with open(args.out, 'w', encoding='utf-8') as f:
        f.write(''.join(name + '\n' for name in names))


if __name__ == '__main__':
    main()
