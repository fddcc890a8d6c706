import { getDayReview } from './dayReviewsService';
import { storedKey, storedQuery } from './storedKeys';

// Query keys of day reviews: one entry per day, holding the read's result (the
// review or null).
export const dayReviewKeys = {
  all: storedKey('dayReview'),
  day: (dayKey: string) => storedKey('dayReview', dayKey),
};

export const dayReviewQuery = (day: string) => storedQuery(dayReviewKeys.day(day), () => getDayReview(day), { enabled: day !== '' });
