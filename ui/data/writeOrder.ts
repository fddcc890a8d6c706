// The page's writes, one after another, and what is still unwritten when the window
// closes.
//
// Commands sent together may reach the database in any order (a writer waiting for
// SQLite's lock does not queue), so the page sends its changes one after another: each
// record's entries stay in the order its changes were made, and the newest is its row.
// A change shows at once and is written in the background; closing the window waits,
// in the desktop program, until the writes queued or running have settled. A write
// that fails once the window has closed can no longer be shown there: it is named in
// what the wait answers, which the host writes to its error output.

interface Write {
  what: string;
}

/** Writes queued or running, in their order. */
const unsettled = new Set<Write>();
let lastWrite: Promise<unknown> = Promise.resolve();
/** Work that will queue writes once it has prepared them (read what it needs first). */
const preparing = new Map<Promise<unknown>, string>();
/** Whether closing the window has begun to wait for the writes. */
let closing = false;
/** The writes that failed since then, as lines for the host's log. */
const failedWhileClosing: string[] = [];

const reason = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

/**
 * Counts `work`, which queues its writes only after a step of its own (a reorder reads
 * its day first), among what closing the window waits for, from now until it settles.
 */
export function writesFollow(work: Promise<unknown>, what: string): void {
  preparing.set(work, what);
  const done = () => preparing.delete(work);
  work.then(done, done);
}

/**
 * Runs `write` once every write started before it has settled. `what` names the
 * write where it has to be reported as not written (no record content, only its kind
 * and ids).
 */
export function inWriteOrder<T>(write: () => Promise<T>, what: string): Promise<T> {
  const entry: Write = { what };
  unsettled.add(entry);
  const result = lastWrite.then(write);
  lastWrite = result.then(
    () => unsettled.delete(entry),
    (failure: unknown) => {
      unsettled.delete(entry);
      if (closing) failedWhileClosing.push(`could not be written as the program ends: ${what} (${reason(failure)})`);
    },
  );
  return result;
}

/**
 * Resolves once every write queued so far, every write queued while it waits, and the
 * work that will queue writes (`writesFollow`) have settled, with one line for each
 * write that failed meanwhile (none when all were written); or, when that takes longer
 * than `limitMs`, with those lines and one for each write not settled then: the one
 * running (the first; the host still lets it end) and those queued behind it, which
 * are never sent.
 */
export function writesSettled(limitMs: number): Promise<string[]> {
  closing = true;
  return new Promise((resolve) => {
    const limit = setTimeout(() => {
      resolve([
        ...failedWhileClosing,
        ...[...unsettled].map((write, i) =>
          i === 0 ? `still being written as the program ends: ${write.what}` : `not written before the program ends: ${write.what}`,
        ),
        ...[...preparing.values()].map((what) => `not written before the program ends: ${what}`),
      ]);
    }, limitMs);
    const waitFor = (tail: Promise<unknown>) => {
      void tail.then(() => {
        if (tail !== lastWrite) return waitFor(lastWrite);
        if (preparing.size > 0) return waitFor(Promise.allSettled([...preparing.keys()]).then(() => lastWrite));
        clearTimeout(limit);
        resolve([...failedWhileClosing]);
      });
    };
    waitFor(lastWrite);
  });
}
