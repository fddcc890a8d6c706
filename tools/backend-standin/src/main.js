#!/usr/bin/env node
// Runs the stand-in until it is stopped; prints its address and key as one JSON line.
//   node src/main.js [--database postgres://...] [--origin http://127.0.0.1:PORT]... [--port N] [--max-rows N]
//     [--refresh-reuse-seconds N]
// With a command after "--", runs that command instead of printing, with the address
// and key in VANTREL_STANDIN_URL and VANTREL_STANDIN_KEY, stops once it has ended and
// ends with its exit status.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { constants } from 'node:os';
import { parseArgs } from 'node:util';
import { startStandin } from './standin.js';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    database: { type: 'string' },
    origin: { type: 'string', multiple: true },
    port: { type: 'string' },
    'max-rows': { type: 'string' },
    'refresh-reuse-seconds': { type: 'string' },
  },
});

const standin = await startStandin({
  connectionString: values.database ?? process.env.VANTREL_STANDIN_DATABASE_URL,
  allowedOrigins: values.origin ?? [],
  port: values.port ? Number(values.port) : 0,
  ...(values['max-rows'] ? { maxRows: Number(values['max-rows']) } : {}),
  ...(values['refresh-reuse-seconds'] ? { refreshReuseSeconds: Number(values['refresh-reuse-seconds']) } : {}),
});

if (positionals.length === 0) {
  process.stdout.write(`${JSON.stringify({ url: standin.url, publishableKey: standin.publishableKey })}\n`);
  const stop = () => {
    standin.close().finally(() => process.exit(0));
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
} else {
  const [command, ...args] = positionals;
  const child = spawn(command, args, {
    stdio: 'inherit',
    env: { ...process.env, VANTREL_STANDIN_URL: standin.url, VANTREL_STANDIN_KEY: standin.publishableKey },
  });
  // A stop asked of this process is passed on; the stand-in stays until the command has ended.
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => child.kill(signal));
  let status = 1;
  try {
    const [code, signal] = await once(child, 'exit');
    status = code ?? 128 + (constants.signals[signal] ?? 0);
  } finally {
    await standin.close();
  }
  process.exit(status);
}
