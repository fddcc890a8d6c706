// Reports the size of the interface's production build per file: raw, gzip and
// Brotli (the desktop program stores every file Brotli-compressed). Run after
// `npm run build` in ui/:   node bench/ui-bundle/run.mjs [ui/dist]   (`--quick` is the
// same: one pass over the files)
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const dist = process.argv.slice(2).find((arg) => !arg.startsWith('--')) ?? new URL('../../ui/dist/', import.meta.url).pathname;
const files = readdirSync(dist, { recursive: true, withFileTypes: true })
  .filter((entry) => entry.isFile())
  .map((entry) => join(entry.parentPath, entry.name));

const kindOf = (path) => (path.endsWith('.js') ? 'script' : path.endsWith('.css') ? 'style' : /\.woff2?$/.test(path) ? 'font' : 'other');
const rows = files.map((path) => {
  const bytes = readFileSync(path);
  return {
    file: '/' + relative(dist, path),
    kind: kindOf(path),
    raw: bytes.length,
    gzip: gzipSync(bytes, { level: 9 }).length,
    brotli: brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_LGWIN]: 22 } }).length,
  };
});

const chunks = rows.filter((row) => row.kind === 'script' || row.kind === 'style').sort((a, b) => b.brotli - a.brotli);
const pad = (value, width) => String(value).padStart(width);
console.log(`${'file'.padEnd(48)} ${pad('raw', 9)} ${pad('gzip', 9)} ${pad('brotli', 9)}`);
for (const row of chunks) console.log(`${row.file.padEnd(48)} ${pad(row.raw, 9)} ${pad(row.gzip, 9)} ${pad(row.brotli, 9)}`);
for (const kind of ['script', 'style', 'font', 'other']) {
  const group = rows.filter((row) => row.kind === kind);
  const sum = (key) => group.reduce((total, row) => total + row[key], 0);
  console.log(`${`all ${kind} files (${group.length})`.padEnd(48)} ${pad(sum('raw'), 9)} ${pad(sum('gzip'), 9)} ${pad(sum('brotli'), 9)}`);
}
