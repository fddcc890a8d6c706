// Another program holding the database's write lock, as the tool server does while
// it writes: a sqlite3 process inside BEGIN IMMEDIATE until the test releases it.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';

/** Takes the write lock of `file`; resolves once it is held. */
export async function holdWriteLock(file) {
  const sqlite = spawn('sqlite3', ['-batch', file], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: sqlite.stdout });
  const held = once(lines, 'line');
  sqlite.stdin.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
  const [line] = await held;
  if (line !== 'held') throw new Error(`sqlite3 did not take the write lock: ${line}`);
  return {
    /** Ends the transaction without a change and the process with it. */
    async release() {
      const exited = once(sqlite, 'exit');
      sqlite.stdin.end('ROLLBACK;\n');
      await exited;
    },
  };
}
