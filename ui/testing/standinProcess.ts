// A backend stand-in in a process of its own, for tests whose environment
// cannot host one (a jsdom page) or that need settings of their own, such as a
// smaller row cap. Always on its own in-process database: on a shared Postgres
// server it would reset the schemas under the run's other stand-in.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { resolve } from 'node:path';
import { createInterface } from 'node:readline';

const MAIN = resolve(import.meta.dirname, '../../tools/backend-standin/src/main.js');

export interface StandinProcess {
  url: string;
  publishableKey: string;
  close(): Promise<void>;
}

export async function startStandinProcess(options: { maxRows?: number; origins?: string[] } = {}): Promise<StandinProcess> {
  const args = [MAIN];
  if (options.maxRows !== undefined) args.push('--max-rows', String(options.maxRows));
  for (const origin of options.origins ?? []) args.push('--origin', origin);
  const env = { ...process.env };
  delete env.VANTREL_STANDIN_DATABASE_URL;
  const child = spawn(process.execPath, args, { env, stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = once(child, 'exit');
  const lines = createInterface({ input: child.stdout });
  const first = await Promise.race([
    once(lines, 'line').then(([line]) => String(line)),
    exited.then(([code]) => {
      throw new Error(`the backend stand-in ended with code ${String(code)} before it was ready`);
    }),
  ]);
  const { url, publishableKey } = JSON.parse(first) as { url: string; publishableKey: string };
  return {
    url,
    publishableKey,
    async close() {
      lines.close();
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await exited;
      }
    },
  };
}
