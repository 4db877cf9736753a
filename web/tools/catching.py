#!/usr/bin/env python3
"""Links a program so that only the functions that catch C++ exceptions can.

Catching costs code in every function that might: each call that could throw
goes through a JavaScript wrapper. Run as the link's launcher, this links the
program once as it is, keeping the whole optimised LLVM IR that the link's
LTO hands to code generation (after inlining: a catch sits in whatever
function it ended up in), lists every function with a landing pad that
catches (a typed catch, or a catch of everything that does more than end the
program), and links it again with that list as emcc's
EXCEPTION_CATCHING_ALLOWED. The landing pads clang puts in a noexcept
function, whose catch of everything only ends the program, do not count:
without them a throw goes on up past such a function, and a throw that
nothing catches ends the program all the same.

Elsewhere a call is a plain call: a throw goes straight up to the nearest
function that catches, past the destructors in between.

    catching.py --llvm-dis LLVM_DIS -- EMCC_LINK_COMMAND...
"""
import argparse
import os
import re
import shutil
import subprocess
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


def probe_command(command, probe):
    """The link command with its output in the probe's folder, the LTO's
    intermediate files kept, and no files packed in (they are no code)."""
    out = []
    it = iter(command)
    for arg in it:
        if arg in ('--preload-file', '--embed-file'):
            next(it, None)
        elif arg == '-o':
            out += ['-o', probe]
            next(it, None)
        else:
            out.append(arg)
    return out + ['-Wl,--save-temps']


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--llvm-dis', required=True)
    parser.add_argument('command', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command
    output = command[command.index('-o') + 1]
    folder = output + '.catching'
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    probe = os.path.join(folder, os.path.basename(output))
    subprocess.run(probe_command(command, probe), check=True)
    wasm = os.path.splitext(probe)[0] + '.wasm'
    ir = subprocess.run([args.llvm_dis, wasm + '.0.5.precodegen.bc', '-o', '-'], check=True,
                        stdout=subprocess.PIPE).stdout.decode('utf-8', 'replace')
    names = catchers(ir.splitlines())
    if not names:
        sys.exit(f'{output}: no function catches: did the link keep its LLVM IR?')
    listed = os.path.join(folder, 'catching.txt')
    with open(listed, 'w', encoding='utf-8') as f:
        f.write(''.join(name + '\n' for name in names))
    # Only the list is kept, to read: the probe's program and IR are big.
    for name in os.listdir(folder):
        if name != 'catching.txt':
            os.remove(os.path.join(folder, name))
    sys.exit(subprocess.run(command + [f'-sEXCEPTION_CATCHING_ALLOWED=@{listed}']).returncode)


if __name__ == '__main__':
    main()
