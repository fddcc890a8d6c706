import { describe, expect, it } from 'vitest';
import { isDayKey, readDate, toStoredDayText } from './dates';

describe('isDayKey', () => {
  it.each([
    ['2026-03-30', true],
    ['2024-02-29', true],
    ['2000-02-29', true],
    ['2026-12-31', true],
    ['2026-02-29', false],
    ['1900-02-29', false],
    ['2026-02-31', false],
    ['2026-04-31', false],
    ['2026-13-01', false],
    ['2026-00-10', false],
    ['2026-01-00', false],
    ['2026-1-5', false],
    ['2026-01-05T00:00:00Z', false],
    [' 2026-01-05', false],
    ['x', false],
    ['', false],
  ])('%s is a day key: %s', (text, expected) => {
    expect(isDayKey(text)).toBe(expected);
  });

  it('refuses what is not text', () => {
    expect(isDayKey(undefined)).toBe(false);
    expect(isDayKey(20260105)).toBe(false);
  });
});

describe('readDate', () => {
  it.each([undefined, null, '', 'x'])('fails for %s instead of reading it as now', (value) => {
    expect(() => readDate(value)).toThrow('Invalid date');
    expect(() => toStoredDayText(value as string)).toThrow('Invalid date');
  });
});
