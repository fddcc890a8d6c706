// A database file with one page of a table overwritten, as a failing disk or a copy
// gone wrong leaves it, and the same page written back. Debian's sqlite3 finds the
// table's pages (its dbstat table); the bytes are changed in the file itself.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, openSync, readSync, writeSync } from 'node:fs';

const sqlite3 = (file, sql) => execFileSync('sqlite3', ['-batch', '-bail', '-cmd', '.timeout 5000', file, sql], { encoding: 'utf8' }).trim();

/**
 * Another program's write (the file's user version, which nothing reads, set again).
 * A connection keeps the pages it has read until the file changes, so the program
 * under test reads every page afresh afterwards, as it does after the tool server wrote.
 */
const touch = (file) => sqlite3(file, 'PRAGMA user_version = 0');

function writePage(file, pageNo, bytes) {
  const fd = openSync(file, 'r+');
  try {
    writeSync(fd, bytes, 0, bytes.length, (pageNo - 1) * bytes.length);
  } finally {
    closeSync(fd);
  }
}

/**
 * Overwrites the first leaf page of `table` in `file`. The table must fill at least two
 * leaf pages: its last one, where new rows go, stays whole. Everything written so far
 * is moved into the file first, so no newer copy of the page is read from the log.
 * Returns the page's number and `mend()`, which writes the page back as it was.
 */
export function damageFirstLeaf(file, table) {
  sqlite3(file, 'PRAGMA wal_checkpoint(TRUNCATE)');
  const leaves = sqlite3(file, `SELECT pageno FROM dbstat WHERE name = '${table}' AND pagetype = 'leaf' ORDER BY path`).split('\n').map(Number);
  assert.ok(leaves.length >= 2, `${table} fills ${leaves.length} leaf page(s); the fixture needs two or more`);
  const pageNo = leaves[0];
  const good = Buffer.alloc(Number(sqlite3(file, 'PRAGMA page_size')));
  const fd = openSync(file, 'r');
  try {
    readSync(fd, good, 0, good.length, (pageNo - 1) * good.length);
  } finally {
    closeSync(fd);
  }
  writePage(file, pageNo, Buffer.alloc(good.length, 0xa5));
  touch(file);
  return {
    pageNo,
    mend() {
      writePage(file, pageNo, good);
      touch(file);
    },
  };
}
