// Query keys of day reviews: one entry per day, holding the review or null.
export const dayReviewKeys = {
  all: ['dayReview'] as const,
  day: (dayKey: string) => ['dayReview', dayKey] as const,
};
