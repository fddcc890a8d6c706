// The changes of a day's tasks that are still being written (ticks, deletes, order
// saves). A day's lists are read again only once the last of them has ended: a
// re-read while another change of the day is still being written would show that
// change undone for a moment, and then done again.
import type { QueryClient } from '@tanstack/react-query';
import { taskKeys } from '../data/taskKeys';

/** What a change asks to be read again once the day is settled. */
export type Reread = 'day' | 'allTasks';

interface DayChanges {
  pending: number;
  reread: Reread;
}

const days = new Map<string, DayChanges>();

/** A change of `day` begins; pair it with one `dayChangeEnded`. */
export function dayChangeBegins(day: string): void {
  const changes = days.get(day);
  if (changes) changes.pending += 1;
  else days.set(day, { pending: 1, reread: 'day' });
}

/**
 * A change of `day` has ended, asking for `reread`. When it was the day's last
 * pending change, everything asked for by the day's changes is read again (the
 * widest ask wins), and the returned promise ends with that read.
 */
export async function dayChangeEnded(client: QueryClient, day: string, reread: Reread): Promise<void> {
  const changes = days.get(day);
  if (!changes) return;
  if (reread === 'allTasks') changes.reread = 'allTasks';
  changes.pending -= 1;
  if (changes.pending > 0) return;
  days.delete(day);
  await client.invalidateQueries({ queryKey: changes.reread === 'allTasks' ? taskKeys.all : taskKeys.day(day) });
}
