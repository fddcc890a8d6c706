// The page's writes, one after another, and what is still unwritten when the window
// closes.
//
// Commands sent together may reach the database in any order (a writer waiting for
// SQLite's lock does not queue), so the page sends its changes one after another: each
// record's entries stay in the order its changes were made, and the newest is its row.
// A change shows at once and is written in the background; closing the window waits,
// in the desktop program, until the writes queued or running have settled.

interface Write {
  what: string;
}

/** Writes queued or running, in their order. */
const unsettled = new Set<Write>();
let lastWrite: Promise<unknown> = Promise.resolve();
/** Work that will queue writes once it has prepared them (read what it needs first). */
const preparing = new Map<Promise<unknown>, string>();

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
    () => unsettled.delete(entry),
  );
  return result;
}

/**
 * Resolves with no lines once every write queued so far, every write queued while it
 * waits, and the work that will queue writes (`writesFollow`) have settled; or, when that takes longer than `limitMs`, with one line for
 * each write not settled then: the one running (the first; the host still lets it end)
 * and those queued behind it, which are never sent.
 */
export function writesSettled(limitMs: number): Promise<string[]> {
  return new Promise((resolve) => {
    const limit = setTimeout(() => {
      resolve([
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
        resolve([]);
      });
    };
    waitFor(lastWrite);
  });
}
