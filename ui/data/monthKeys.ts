import { getMonthContent } from './monthContent';
import { storedKey, storedQuery } from './storedKeys';

// Query keys of the month calendar: one entry per month and filter selection.
// The month content is never invalidated by a write; the calendar reads it afresh
// whenever it is shown.
export interface MonthSelection {
  projectIds: readonly string[];
  goalIds: readonly string[];
  clientIds: readonly string[];
}

export const monthKeys = {
  month: (year: number, month0: number, { projectIds, goalIds, clientIds }: MonthSelection) =>
    storedKey('monthContent', year, month0, projectIds, goalIds, clientIds),
};

export const monthContentQuery = (year: number, month0: number, selection: MonthSelection) =>
  storedQuery(monthKeys.month(year, month0, selection), () =>
    getMonthContent(year, month0, { projectIds: selection.projectIds, goalIds: selection.goalIds, clientIds: selection.clientIds }),
  );
