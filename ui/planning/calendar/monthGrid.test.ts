import { describe, expect, it } from 'vitest';
import { cellCapacity, fitCount } from './calendarCellLayout';
import { buildMonthGrid, cellDayKey, shiftMonth } from './monthGrid';

const keys = (cells: ReturnType<typeof buildMonthGrid>) => cells.map(cellDayKey);

describe('buildMonthGrid', () => {
  // 2026 begins on a Thursday; these months start on each weekday.
  it.each([
    { name: 'Monday 1st (June 2026)', year: 2026, month: 5, leading: 0, first: '2026-06-01', last: '2026-07-12', length: 30 },
    { name: 'Tuesday 1st (September 2026)', year: 2026, month: 8, leading: 1, first: '2026-08-31', last: '2026-10-11', length: 30 },
    { name: 'Wednesday 1st (April 2026)', year: 2026, month: 3, leading: 2, first: '2026-03-30', last: '2026-05-10', length: 30 },
    { name: 'Thursday 1st (January 2026)', year: 2026, month: 0, leading: 3, first: '2025-12-29', last: '2026-02-08', length: 31 },
    { name: 'Friday 1st (May 2026)', year: 2026, month: 4, leading: 4, first: '2026-04-27', last: '2026-06-07', length: 31 },
    { name: 'Saturday 1st (August 2026)', year: 2026, month: 7, leading: 5, first: '2026-07-27', last: '2026-09-06', length: 31 },
    { name: 'Sunday 1st (March 2026)', year: 2026, month: 2, leading: 6, first: '2026-02-23', last: '2026-04-05', length: 31 },
    { name: 'February of a common year starting Monday (2021)', year: 2021, month: 1, leading: 0, first: '2021-02-01', last: '2021-03-14', length: 28 },
    { name: 'February of a leap year (2024)', year: 2024, month: 1, leading: 3, first: '2024-01-29', last: '2024-03-10', length: 29 },
    { name: 'February of a century common year (2100)', year: 2100, month: 1, leading: 0, first: '2100-02-01', last: '2100-03-14', length: 28 },
    { name: 'February of a century leap year (2000)', year: 2000, month: 1, leading: 1, first: '2000-01-31', last: '2000-03-12', length: 29 },
    { name: 'December (into January of the next year)', year: 2026, month: 11, leading: 1, first: '2026-11-30', last: '2027-01-10', length: 31 },
  ])('$name', ({ year, month, leading, first, last, length }) => {
    const cells = buildMonthGrid(year, month, new Date(1999, 0, 1));
    expect(cells).toHaveLength(42);
    const shown = keys(cells);
    expect(shown[0]).toBe(first);
    expect(shown[41]).toBe(last);
    // Consecutive days throughout, across both month ends.
    for (let i = 1; i < 42; i++) {
      const [y, m, d] = shown[i - 1]!.split('-').map(Number);
      expect(shown[i]).toBe(cellDayKey(dayAfter(y!, m! - 1, d!)));
    }
    expect(cells.findIndex((c) => c.isCurrentMonth)).toBe(leading);
    expect(cells.filter((c) => c.isCurrentMonth)).toHaveLength(length);
    expect(cells.filter((c) => c.isCurrentMonth).map((c) => c.date)).toEqual(Array.from({ length }, (_, i) => i + 1));
    expect(cells.some((c) => c.isToday)).toBe(false);
  });

  it('marks today only in the month shown', () => {
    // 1 February 2026 is a Sunday: the February grid's leading cells hold 26 to 31 January.
    const now = new Date(2026, 0, 31, 23, 59);
    const january = buildMonthGrid(2026, 0, now);
    expect(january.filter((c) => c.isToday).map(cellDayKey)).toEqual(['2026-01-31']);
    const february = buildMonthGrid(2026, 1, now);
    expect(february.some((c) => cellDayKey(c) === '2026-01-31')).toBe(true);
    expect(february.some((c) => c.isToday)).toBe(false);
    const december = buildMonthGrid(2025, 11, new Date(2026, 0, 2));
    expect(december.some((c) => cellDayKey(c) === '2026-01-02')).toBe(true);
    expect(december.some((c) => c.isToday)).toBe(false);
  });
});

function dayAfter(year: number, month: number, date: number) {
  const d = new Date(year, month, date + 1);
  return { year: d.getFullYear(), month: d.getMonth(), date: d.getDate() };
}

describe('shiftMonth', () => {
  it.each([
    { from: [2026, 0], step: -1, to: { year: 2025, month: 11 } },
    { from: [2026, 11], step: 1, to: { year: 2027, month: 0 } },
    { from: [2026, 5], step: -1, to: { year: 2026, month: 4 } },
    { from: [2026, 5], step: 1, to: { year: 2026, month: 6 } },
  ] as const)('$from by $step', ({ from, step, to }) => {
    expect(shiftMonth(from[0], from[1], step)).toEqual(to);
  });
});

describe('overflow of dots and bars', () => {
  it.each([
    { room: 9, fits: 0 },
    { room: 10, fits: 1 },
    { room: 27, fits: 1 },
    { room: 28, fits: 2 },
    { room: 100, fits: 6 },
    { room: 154, fits: 9 },
    { room: -5, fits: 0 },
    { room: Number.NaN, fits: 0 },
  ])('dots of 10 px, 8 px apart, in $room px: $fits', ({ room, fits }) => {
    expect(fitCount(room, 10, 8)).toBe(fits);
  });

  it.each([
    // Cell widths of a 1280 px window (≈176 px), a narrow one and a wide one.
    { width: 176, dots: 9, barsPerRow: 3, bars: 9, barsBelow: false },
    { width: 120, dots: 6, barsPerRow: 1, bars: 3, barsBelow: false },
    // Too narrow beside the day number: one row below it.
    { width: 90, dots: 4, barsPerRow: 2, bars: 2, barsBelow: true },
    { width: 260, dots: 13, barsPerRow: 5, bars: 15, barsBelow: false },
    { width: 40, dots: 1, barsPerRow: 0, bars: 0, barsBelow: true },
    { width: 0, dots: 0, barsPerRow: 0, bars: 0, barsBelow: true },
  ])('a $width px cell shows $dots dots and $bars bars', ({ width, ...capacity }) => {
    expect(cellCapacity(width)).toEqual(capacity);
  });
});
