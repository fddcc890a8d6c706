import { afterEach, expect, it, vi } from 'vitest';
import { localDayStart } from '../data/dates';
import { BADGE_COLORS, getDeadlineBadge } from './deadlineBadge';

afterEach(() => vi.useRealTimers());

// Today is 10 June 2026, late in the local evening; deadlines n days away, as a
// bare date and as the stored midnight text of that day.
const cases: [number, string, string][] = [
  [-1, '1d overdue', BADGE_COLORS.overdue],
  [0, 'Due today', BADGE_COLORS.soon],
  [1, '1d left', BADGE_COLORS.soon],
  [3, '3d left', BADGE_COLORS.soon],
  [4, '4d left', BADGE_COLORS.week],
  [7, '7d left', BADGE_COLORS.week],
  [8, 'Jun 18, 2026', BADGE_COLORS.later],
];

it.each(cases)('a deadline %i days away shows "%s"', (n, label, colorClass) => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 5, 10, 23, 30));
  const day = String(10 + n).padStart(2, '0');
  expect(getDeadlineBadge(`2026-06-${day}`)).toEqual({ label, colorClass });
  expect(getDeadlineBadge(localDayStart(2026, 5, 10 + n))).toEqual({ label, colorClass });
});

it('shows no badge without a deadline', () => {
  expect([null, undefined, '', 'soon'].map(getDeadlineBadge)).toEqual([null, null, null, null]);
});
