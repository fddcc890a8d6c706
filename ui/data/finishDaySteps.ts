// Locking a reviewed day step by step, where the writes cannot be one transaction
// (the hosted backend): the picked tasks move to the day after it first, and only
// once they all have moved is the review stored. A retry moves only what has not
// moved yet, and a review that already exists (a second press, a second window)
// counts as done, so a day never gets a second review from here.
import { dayAfter } from './dates';
import type { DayReview } from './records';
import type { ServiceResult } from './serviceResult';

export interface FinishServices {
  transferTasksToTomorrow(ids: readonly string[], targetDay: string): Promise<ServiceResult<never>>;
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
  /** Ids already moved during this visit; the moves of this run are added (steps only). */
  moved: Set<string>;
}

/** True when the day is locked (moved and reviewed); false when a step failed. */
export async function finishDayInSteps(
  services: FinishServices,
  { day, picked, note, moved }: DayFinishRequest,
): Promise<boolean> {
  try {
    const target = dayAfter(day);
    for (const id of picked) {
      if (moved.has(id)) continue;
      const result = await services.transferTasksToTomorrow([id], target);
      if (result.error !== undefined) return false;
      moved.add(id);
    }
    const existing = await services.getDayReview(day);
    if (existing.error !== undefined) return false;
    if (existing.data) return true;
    const trimmed = note.trim();
    const created = await services.createDayReview({ date: day, note: trimmed === '' ? undefined : trimmed });
    return created.error === undefined;
  } catch (failure) {
    console.error('Finishing the day failed', failure);
    return false;
  }
}
