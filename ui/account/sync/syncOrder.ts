// The engine's work on one computer runs one piece after another: a push, a
// pull or a clear asked for while another runs starts when it has ended. So a
// push never sends a change before the pull it races has finished with that
// record, and a log-out's clear never empties the tables under a running pull.

let last: Promise<unknown> = Promise.resolve();

/** Runs `work` once everything asked for before it has ended (failed or not). */
export function inSyncOrder<T>(work: () => Promise<T>): Promise<T> {
  const run = last.then(work, work);
  last = run.catch(() => undefined);
  return run;
}
