// Another program holding the database's write lock, as the tool server does while
// it writes: a sqlite3 process inside BEGIN IMMEDIATE until the test releases it.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';

/** Takes the write lock of `file` (waiting up to 5 s for a writer); resolves once it is held. */
export async function holdWriteLock(file) {
  const sqlite = spawn('sqlite3', ['-batch', '-bail', '-cmd', '.timeout 5000', file], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  sqlite.stderr.on('data', (chunk) => (stderr += chunk));
  const lines = createInterface({ input: sqlite.stdout });
  const held = Promise.race([
    once(lines, 'line').then(([line]) => line),
    once(sqlite, 'exit').then(() => {
      throw new Error(`sqlite3 did not take the write lock: ${stderr}`);
    }),
  ]);
  sqlite.stdin.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
  if ((await held) !== 'held') throw new Error(`sqlite3 did not take the write lock: ${stderr}`);
  return {
    /** Ends the transaction without a change and the process with it. */
    async release() {
      const exited = once(sqlite, 'exit');
      sqlite.stdin.end('ROLLBACK;\n');
      await exited;
    },
  };
}
