#!/usr/bin/env node
// Runs the stand-in until it is stopped; prints its address and key as one JSON line.
//   node src/main.js [--database postgres://...] [--origin http://127.0.0.1:PORT]... [--port N] [--max-rows N]
import { parseArgs } from 'node:util';
import { startStandin } from './standin.js';

const { values } = parseArgs({
  options: {
    database: { type: 'string' },
    origin: { type: 'string', multiple: true },
    port: { type: 'string' },
    'max-rows': { type: 'string' },
  },
});

const standin = await startStandin({
  connectionString: values.database ?? process.env.VANTREL_STANDIN_DATABASE_URL,
  allowedOrigins: values.origin ?? [],
  port: values.port ? Number(values.port) : 0,
  ...(values['max-rows'] ? { maxRows: Number(values['max-rows']) } : {}),
});
process.stdout.write(`${JSON.stringify({ url: standin.url, publishableKey: standin.publishableKey })}\n`);

const stop = () => {
  standin.close().finally(() => process.exit(0));
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
