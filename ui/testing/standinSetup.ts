// Starts one backend stand-in for the test run (in Node, outside the test
// environments) and hands its address and key to the tests.
import type { TestProject } from 'vitest/node';
import { startStandin } from '../../tools/backend-standin/src/standin.js';

declare module 'vitest' {
  export interface ProvidedContext {
    standinUrl: string;
    standinKey: string;
  }
}

export default async function setup(project: TestProject) {
  // A Postgres server when one is named; the in-process database otherwise.
  const connectionString = process.env.VANTREL_STANDIN_DATABASE_URL;
  const standin = await startStandin(connectionString ? { connectionString } : {});
  project.provide('standinUrl', standin.url);
  project.provide('standinKey', standin.publishableKey);
  return () => standin.close();
}
