// Finishing a reviewed day: the picked tasks move to the day after it and the day's
// review is stored, which locks the day. Local and hosted variants, bound once by
// where the interface runs.
import { dayAfter, toStoredDayText } from './dates';
import { hostedDayReviewsService } from './dayReviewsService';
import { finishDayInSteps, type DayFinishRequest } from './finishDaySteps';
import { isDesktopApp } from './host';
import { executeAllWithOutbox, type WriteThroughRequest } from './outbox';
import { failed, type ServiceResult } from './serviceResult';
import { hostedTasksService } from './tasksService';

export type { DayFinishRequest } from './finishDaySteps';

export interface DayFinishService {
  /** Succeeds once the day is locked: finished now, or already reviewed before. */
  finishDay(request: DayFinishRequest): Promise<ServiceResult<never>>;
}

const FAILED = 'Failed to finish the day.';

export const localDayFinishService: DayFinishService = {
  /**
   * The moves and the review in one transaction with their outbox entries, the same
   * as moving each task and then creating the review would append: the day is
   * finished whole or not at all. A day that already has a review (another press or
   * another window finished it first) counts as done and changes no more.
   */
  async finishDay({ day, picked, note }) {
    try {
      const dayText = toStoredDayText(day);
      const target = toStoredDayText(dayAfter(day));
      const reviewId = crypto.randomUUID();
      const trimmed = note.trim();
      const unreviewed = (parameter: string) => `NOT EXISTS (SELECT 1 FROM day_reviews WHERE date = ${parameter})`;
      const changes: WriteThroughRequest[] = [
        ...picked.map((id): WriteThroughRequest => ({
          query: `UPDATE tasks SET date = $1 WHERE id = $2 AND ${unreviewed('$3')}`,
          bindValues: [target, id, dayText],
          operationType: 'update',
          recordId: id,
          table: 'tasks',
        })),
        {
          query: `INSERT INTO day_reviews (id, date, note) SELECT $1, $2, $3 WHERE ${unreviewed('$2')}`,
          bindValues: [reviewId, dayText, trimmed === '' ? null : trimmed],
          operationType: 'create',
          recordId: reviewId,
          table: 'day_reviews',
        },
      ];
      // Queued at once, with no step before it: closing the window waits for it from here.
      await executeAllWithOutbox(changes);
      return { success: true };
    } catch (failure) {
      console.error(FAILED, failure);
      return failed(failure, FAILED);
    }
  },
};

export const hostedDayFinishService: DayFinishService = {
  // The backend's REST calls cannot share a transaction: one step after another.
  async finishDay(request) {
    const locked = await finishDayInSteps(
      {
        moveTasks: hostedTasksService.transferTasksToTomorrow,
        getDayReview: hostedDayReviewsService.getDayReview,
        createDayReview: hostedDayReviewsService.createDayReview,
      },
      request,
    );
    return locked ? { success: true } : { error: FAILED };
  },
};

const bound = isDesktopApp() ? localDayFinishService : hostedDayFinishService;
export const { finishDay } = bound;
