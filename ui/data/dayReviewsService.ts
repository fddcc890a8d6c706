// Day reviews: local and hosted variants, bound once by where the interface runs.
import { backendClient } from './backendClient';
import { getDatabase } from './database';
import { toStoredDayText } from './dates';
import { isDesktopApp } from './host';
import { executeWithOutbox } from './outbox';
import type { DayReview } from './records';
import { failed, type ServiceResult } from './serviceResult';
import { getCachedUser } from './user';

export interface DayReviewsService {
  createDayReview(review: { date: string; note?: string | null }): Promise<ServiceResult<never>>;
  getDayReview(dayKey: string): Promise<ServiceResult<DayReview | null>>;
  getDayReviewsForRange(first: string, last: string): Promise<{ data: { date: string }[] }>;
}

function logged(failure: unknown, fallback: string) {
  console.error(fallback, failure);
  return failed(failure, fallback);
}

const emptyToNull = (v: string | null | undefined) => (v === undefined || v === '' ? null : v);

export const localDayReviewsService: DayReviewsService = {
  async createDayReview({ date, note }) {
    try {
      const id = crypto.randomUUID();
      await executeWithOutbox({
        query: 'INSERT INTO day_reviews (id, date, note) VALUES ($1, $2, $3)',
        bindValues: [id, toStoredDayText(date), emptyToNull(note)],
        operationType: 'create',
        recordId: id,
        table: 'day_reviews',
      });
      return { success: 'Day review created successfully.' };
    } catch (failure) {
      return logged(failure, 'Failed to create day review.');
    }
  },

  async getDayReview(dayKey) {
    try {
      const db = await getDatabase();
      const rows = await db.select<DayReview>('SELECT * FROM day_reviews WHERE date = $1 LIMIT 1', [
        toStoredDayText(dayKey),
      ]);
      return { data: rows[0] ?? null };
    } catch (failure) {
      return logged(failure, 'Failed to fetch day review.');
    }
  },

  async getDayReviewsForRange(first, last) {
    try {
      const db = await getDatabase();
      const rows = await db.select<{ date: string }>(
        'SELECT date FROM day_reviews WHERE date >= $1 AND date <= $2',
        [first, last],
      );
      return { data: rows };
    } catch (failure) {
      console.error('Failed to fetch day reviews.', failure);
      return { data: [] };
    }
  },
};

export const hostedDayReviewsService: DayReviewsService = {
  async createDayReview({ date, note }) {
    const user = getCachedUser();
    const { error } = await backendClient.from('day_reviews').upsert(
      {
        id: crypto.randomUUID(),
        user_id: user.id,
        date: toStoredDayText(date),
        note: emptyToNull(note),
      },
      { onConflict: 'user_id,date' },
    );
    if (error) return { error: error.message };
    return { success: 'Day review created successfully.' };
  },

  async getDayReview(dayKey) {
    const user = getCachedUser();
    const { data, error } = await backendClient
      .from('day_reviews')
      .select('*')
      .eq('user_id', user.id)
      .eq('date', toStoredDayText(dayKey))
      .maybeSingle();
    if (error) return { error: error.message };
    return { data: (data as DayReview | null) ?? null };
  },

  async getDayReviewsForRange(first, last) {
    const user = getCachedUser();
    const { data, error } = await backendClient
      .from('day_reviews')
      .select('date')
      .eq('user_id', user.id)
      .gte('date', first)
      .lte('date', last);
    if (error || !data) return { data: [] };
    return { data: data as { date: string }[] };
  },
};

const bound = isDesktopApp() ? localDayReviewsService : hostedDayReviewsService;
export const { createDayReview, getDayReview, getDayReviewsForRange } = bound;
