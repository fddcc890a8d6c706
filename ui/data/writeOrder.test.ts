// What closing the window waits for: the page's writes queued or running, also those
// queued while it waits, and what it names when the time it has is up.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type WriteOrder = typeof import('./writeOrder');

/** A write that ends when the test says. */
function gate() {
  let open!: () => void;
  let fail!: (reason: unknown) => void;
  const ended = new Promise<void>((resolve, reject) => {
    open = resolve;
    fail = reject;
  });
  return { write: () => ended, open, fail };
}

let order: WriteOrder;
beforeEach(async () => {
  vi.useFakeTimers();
  vi.resetModules();
  order = await import('./writeOrder');
});
afterEach(() => {
  vi.useRealTimers();
});

const settledNow = async (pending: Promise<string[]>) => {
  let answer: string[] | undefined;
  void pending.then((lines) => (answer = lines));
  await vi.advanceTimersByTimeAsync(0);
  return answer;
};

describe('writesSettled', () => {
  it('answers at once when nothing is being written', async () => {
    expect(await settledNow(order.writesSettled(6000))).toEqual([]);
  });

  it('waits for the writes queued and running, and names each that failed meanwhile with its failure', async () => {
    // A failure before the close was told in the window: it is not named again.
    const earlier = gate();
    void order.inWriteOrder(earlier.write, 'update tasks z').catch(() => {});
    earlier.fail('FOREIGN KEY constraint failed');
    await vi.advanceTimersByTimeAsync(0);

    const first = gate();
    const second = gate();
    const third = gate();
    const ran: string[] = [];
    void order.inWriteOrder(first.write, 'update tasks a').then(() => ran.push('a'));
    void order.inWriteOrder(second.write, 'update tasks b').catch(() => ran.push('b failed'));
    void order.inWriteOrder(third.write, 'update tasks c, create day_reviews r').catch(() => ran.push('c failed'));
    const waiting = order.writesSettled(6000);

    expect(await settledNow(waiting)).toBeUndefined();
    first.open();
    expect(await settledNow(waiting)).toBeUndefined();
    second.fail('database is locked');
    expect(await settledNow(waiting)).toBeUndefined();
    third.fail(new Error('Unknown record table: notes'));
    expect(await settledNow(waiting)).toEqual([
      'could not be written as the program ends: update tasks b (database is locked)',
      'could not be written as the program ends: update tasks c, create day_reviews r (Unknown record table: notes)',
    ]);
    expect(ran).toEqual(['a', 'b failed', 'c failed']);
  });

  it('also waits for a write queued while it waits', async () => {
    const first = gate();
    const later = gate();
    void order.inWriteOrder(first.write, 'update tasks a');
    const waiting = order.writesSettled(6000);
    // A change made after the close began, while the first write still runs.
    void order.inWriteOrder(later.write, 'create tasks b');
    first.open();
    expect(await settledNow(waiting)).toBeUndefined();
    later.open();
    expect(await settledNow(waiting)).toEqual([]);
  });

  it('names the writes that failed, the one still running and those queued behind it when its time is up', async () => {
    const done = gate();
    const failing = gate();
    const stuck = gate();
    void order.inWriteOrder(done.write, 'update tasks a');
    void order.inWriteOrder(failing.write, 'delete tasks f').catch(() => {});
    void order.inWriteOrder(stuck.write, 'update tasks b');
    void order.inWriteOrder(() => Promise.resolve(), 'delete goals c');
    done.open();
    let answer: string[] | undefined;
    void order.writesSettled(6000).then((lines) => (answer = lines));
    failing.fail('database is locked');
    await vi.advanceTimersByTimeAsync(5999);
    expect(answer).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(answer).toEqual([
      'could not be written as the program ends: delete tasks f (database is locked)',
      'still being written as the program ends: update tasks b',
      'not written before the program ends: delete goals c',
    ]);
  });

  it('waits for work that queues its writes only after a read of its own, and names it when its time is up', async () => {
    const read = gate();
    const write = gate();
    // A reorder: it reads its day first, then queues the positions.
    const work = read.write().then(() => order.inWriteOrder(write.write, 'update tasks a'));
    order.writesFollow(work, 'update tasks position of the day 2026-12-04');
    const waiting = order.writesSettled(6000);
    expect(await settledNow(waiting)).toBeUndefined();
    read.open();
    expect(await settledNow(waiting)).toBeUndefined();
    write.open();
    expect(await settledNow(waiting)).toEqual([]);

    const stuck = gate();
    order.writesFollow(stuck.write(), 'update tasks position of the day 2026-12-05');
    let answer: string[] | undefined;
    void order.writesSettled(6000).then((lines) => (answer = lines));
    await vi.advanceTimersByTimeAsync(6000);
    expect(answer).toEqual(['not written before the program ends: update tasks position of the day 2026-12-05']);
  });
});
