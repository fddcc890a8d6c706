import { describe, expect, it } from 'vitest';
import { dayAfter, toDayKey, toStoredDayText } from './dates';

describe(`the day after a day in ${process.env.TZ ?? 'UTC'}`, () => {
  it.each([
    ['2026-03-29', '2026-03-30'], // clocks change in Europe
    ['2026-03-08', '2026-03-09'], // clocks change in North America
    ['2026-04-04', '2026-04-05'], // clocks change in Chile
    ['2026-12-31', '2027-01-01'],
    ['2024-02-28', '2024-02-29'],
    ['2024-02-29', '2024-03-01'],
    ['2023-02-28', '2023-03-01'],
    ['2100-02-28', '2100-03-01'],
    ['0099-12-31', '0100-01-01'],
  ])('%s → %s, and its stored text reads back as that day', (day, next) => {
    expect(dayAfter(day)).toBe(next);
    expect(toDayKey(toStoredDayText(next))).toBe(next);
  });
});
