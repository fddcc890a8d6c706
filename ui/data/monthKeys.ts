// Query keys of the month calendar: one entry per month and filter selection.
// The month content is never invalidated by a write; the calendar reads it afresh
// whenever it is shown.
export const monthKeys = {
  month: (
    year: number,
    month0: number,
    projectIds: readonly string[],
    goalIds: readonly string[],
    clientIds: readonly string[],
  ) => ['monthContent', year, month0, projectIds, goalIds, clientIds] as const,
};
