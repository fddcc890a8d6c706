// Saving a day's task order. A reorder ends in a write of every task of the day
// (one transaction locally; hosted, one update per task), and the user may drag
// again before it ends. So, per day:
// - saves run one at a time, and only the latest order waiting is written next
//   (an order overtaken while it waited is never written);
// - while saves are pending, the day's order is the pending one (reads show it);
// - when the saves end (or after one fails, once the rest have run), the day's
//   lists are read again, so they show what is stored; with a tick or a delete of
//   the day still being written, that read waits for it (see dayChanges).
// A filtered list holds only some of the day's tasks: its new order is laid into
// the whole day's order (see dayOrder), so no two tasks of a day share a position.
// That whole order is read from the database for every reorder, never taken from a
// cached list: a cached list of the day may be old (one that no page shows is not
// read again), and a task it still holds may have moved to another day since, whose
// order there a write of its position would change.
import type { QueryClient } from '@tanstack/react-query';
import { getTasksByDate, updateTaskPositions } from '../data/tasksService';
import { writesFollow } from '../data/writeOrder';
import { dayChangeBegins, dayChangeEnded } from './dayChanges';
import { layShownIntoOrder } from './dayOrder';

interface DaySaves {
  /** The day's whole order as last requested. */
  order: string[] | null;
  /** The order to write next, when one waits. */
  waiting: string[] | null;
  writing: boolean;
  /** Requests still working out their whole-day order. */
  preparing: number;
  chain: Promise<void>;
}

const days = new Map<string, DaySaves>();

function isPending(state: DaySaves) {
  return state.writing || state.preparing > 0 || state.waiting !== null;
}

/** The day's order while saves of it are pending, else nothing. */
export function pendingOrder(day: string): readonly string[] | undefined {
  const state = days.get(day);
  return state && isPending(state) && state.order ? state.order : undefined;
}

/**
 * The day's whole order with `shownIds` laid into it: the day's tasks as stored now,
 * in the order of the saves still pending, with the shown ones in their new order.
 * Only tasks the day holds are in it. When the day cannot be read, the shown order
 * is laid into the pending one as it is.
 */
async function wholeDayOrder(day: string, state: DaySaves, shownIds: readonly string[]): Promise<string[]> {
  const pending = state.order && isPending(state) ? state.order : [];
  const read = await getTasksByDate({ date: day });
  if (!read.data) {
    console.error('Reading the order of the day failed', read.error);
    return layShownIntoOrder(pending, shownIds);
  }
  const stored = read.data.map((task) => task.id);
  const inDay = new Set(stored);
  const ofDay = (ids: readonly string[]) => ids.filter((id) => inDay.has(id));
  return layShownIntoOrder(layShownIntoOrder(stored, ofDay(pending)), ofDay(shownIds));
}

async function writeWaiting(client: QueryClient, day: string, state: DaySaves) {
  state.writing = true;
  try {
    while (state.waiting) {
      const order = state.waiting;
      state.waiting = null;
      try {
        const result = await updateTaskPositions(order.map((id, position) => ({ id, position })));
        if (result.error !== undefined) console.error('Saving the order of the day failed', result.error);
      } catch (failure) {
        console.error('Saving the order of the day failed', failure);
      }
    }
  } finally {
    state.writing = false;
  }
  if (!isPending(state)) {
    state.order = null;
    await dayChangeEnded(client, day, 'day');
  }
}

/**
 * Saves `shownIds` (the shown tasks of `day`, in their new order) as the day's
 * order. Resolves once the order is queued; the writes go on without the caller.
 */
export function saveDayOrder(client: QueryClient, day: string, shownIds: readonly string[]): Promise<void> {
  let state = days.get(day);
  if (!state) {
    state = { order: null, waiting: null, writing: false, preparing: 0, chain: Promise.resolve() };
    days.set(day, state);
  }
  const saves = state;
  // The saves of a day count as one change from the first request until none is pending.
  if (!isPending(saves)) dayChangeBegins(day);
  saves.preparing += 1;
  const step = async () => {
    try {
      const order = await wholeDayOrder(day, saves, shownIds);
      saves.order = order;
      saves.waiting = order;
    } catch (failure) {
      console.error('Reading the order of the day failed', failure);
    } finally {
      saves.preparing -= 1;
    }
    if (!saves.writing) writesFollow(writeWaiting(client, day, saves), `update tasks position of the day ${day}`);
  };
  saves.chain = saves.chain.then(step);
  // The day is read before its positions are queued: closing the window waits for that too.
  writesFollow(saves.chain, `update tasks position of the day ${day}`);
  return saves.chain;
}
