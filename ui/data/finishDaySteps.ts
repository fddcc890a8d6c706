// Locking a reviewed day step by step, where the writes cannot be one transaction
// (the hosted backend). The day's review is looked for first: a day already
// reviewed (another press, another tab) counts as done and nothing is moved. Then
// the tasks are put where the board stood at this press: a task an earlier press
// moved that now stands in the staying column goes back to the day, the picked
// tasks not yet moved go to the day after it, and only once all that is stored is
// the review. So a retry after a failure stores what the board shows at its press,
// and a day never gets a second review from here.
import { dayAfter } from './dates';
import type { DayReview } from './records';
import type { ServiceResult } from './serviceResult';

export interface FinishServices {
  /** Sets the tasks' day (a day key). */
  moveTasks(ids: readonly string[], day: string): Promise<ServiceResult<never>>;
  getDayReview(day: string): Promise<ServiceResult<DayReview | null>>;
  createDayReview(review: { date: string; note?: string | null }): Promise<ServiceResult<never>>;
}

export interface DayFinishRequest {
  /** The reviewed day's key. */
  day: string;
  /** The ids of the "Transfer to Tomorrow" column, in its order. */
  picked: readonly string[];
  /** The reflection as typed. */
  note: string;
  /** Ids moved to the day after during this visit; kept up to date by each run (steps only). */
  moved: Set<string>;
}

/** True when the day is locked (moved and reviewed); false when a step failed. */
export async function finishDayInSteps(
  services: FinishServices,
  { day, picked, note, moved }: DayFinishRequest,
): Promise<boolean> {
  try {
    const existing = await services.getDayReview(day);
    if (existing.error !== undefined) return false;
    if (existing.data) return true;
    const stays = [...moved].filter((id) => !picked.includes(id));
    const goes = picked.filter((id) => !moved.has(id));
    for (const id of stays) {
      if ((await services.moveTasks([id], day)).error !== undefined) return false;
      moved.delete(id);
    }
    const target = dayAfter(day);
    for (const id of goes) {
      if ((await services.moveTasks([id], target)).error !== undefined) return false;
      moved.add(id);
    }
    const trimmed = note.trim();
    const created = await services.createDayReview({ date: day, note: trimmed === '' ? undefined : trimmed });
    return created.error === undefined;
  } catch (failure) {
    console.error('Finishing the day failed', failure);
    return false;
  }
}
