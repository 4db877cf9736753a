// Writes `NAME.br` (Brotli, quality 11) and `NAME.gz` (gzip, level 9) beside
// each named file of FOLDER: `node precompress.mjs FOLDER NAME...`. A copy
// that would not be smaller than the file is not written (a server then
// sends the file, or compresses it itself). Each copy is written beside under
// another name and renamed, so that a server never sends half of one.
import { readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [folder, ...names] = process.argv.slice(2);
if (!folder || !names.length) {
  console.error('usage: node precompress.mjs FOLDER NAME...');
  process.exit(2);
}
const codings = {
  br: (bytes) => brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }),
  gz: (bytes) => gzipSync(bytes, { level: 9 }),
};
for (const name of names) {
  const file = join(folder, name);
  const bytes = readFileSync(file);
  for (const [suffix, compress] of Object.entries(codings)) {
    const copy = `${file}.${suffix}`;
    const packed = compress(bytes);
    if (packed.length >= bytes.length) {
      rmSync(copy, { force: true });
      continue;
    }
    writeFileSync(copy + '.tmp', packed);
    renameSync(copy + '.tmp', copy);
  }
}
