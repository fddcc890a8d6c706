import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  daysLeftInYear,
  daysUntil,
  isToday,
  parseDateParam,
  toDayKey,
  toStoredDayText,
  tomorrowIso,
  weeksLeftInYear,
} from './dates';

// Day keys and their stored day texts (the instant of that day's first local
// moment), checked against the system's zone database.
const STORED: Record<string, [string, string][]> = {
  UTC: [
    ['2026-03-05', '2026-03-05T00:00:00.000Z'],
    ['2024-02-29', '2024-02-29T00:00:00.000Z'],
  ],
  'Europe/Berlin': [
    ['2026-03-28', '2026-03-27T23:00:00.000Z'],
    ['2026-03-29', '2026-03-28T23:00:00.000Z'], // the clocks go forward at 02:00 that day
    ['2026-03-30', '2026-03-29T22:00:00.000Z'],
    ['2026-10-25', '2026-10-24T22:00:00.000Z'], // back at 03:00
    ['2026-10-26', '2026-10-25T23:00:00.000Z'],
  ],
  'America/New_York': [
    ['2026-03-08', '2026-03-08T05:00:00.000Z'],
    ['2026-03-09', '2026-03-09T04:00:00.000Z'],
    ['2026-11-01', '2026-11-01T04:00:00.000Z'],
    ['2026-11-02', '2026-11-02T05:00:00.000Z'],
  ],
  'America/Santiago': [
    ['2026-09-05', '2026-09-05T04:00:00.000Z'],
    ['2026-09-06', '2026-09-06T04:00:00.000Z'], // midnight does not exist: 01:00 is the first instant
    ['2026-09-07', '2026-09-07T03:00:00.000Z'],
  ],
  'Pacific/Kiritimati': [
    ['2026-01-01', '2025-12-31T10:00:00.000Z'],
    ['2026-12-31', '2026-12-30T10:00:00.000Z'],
  ],
  'Pacific/Pago_Pago': [
    ['2026-01-01', '2026-01-01T11:00:00.000Z'],
    ['2028-01-01', '2028-01-01T11:00:00.000Z'],
  ],
};

interface ClockCase {
  now: string;
  tomorrow: string;
  /** Date texts and the days from today until them. */
  until: [string, number][];
  today: [string, boolean][];
  daysLeft: number;
  weeksLeft: number;
}

const CLOCK: Record<string, ClockCase[]> = {
  UTC: [
    {
      now: '2026-01-01T00:00:00.000Z',
      tomorrow: '2026-01-02T00:00:00.000Z',
      until: [['2026-01-01', 0], ['2025-12-31', -1], ['2026-01-02T00:00:00.000Z', 1], ['2027-01-01', 365]],
      today: [['2026-01-01', true], ['2026-01-01T23:59:59.999Z', true], ['2026-01-02', false]],
      daysLeft: 364,
      weeksLeft: 52,
    },
    {
      now: '2024-01-01T12:00:00.000Z',
      tomorrow: '2024-01-02T00:00:00.000Z',
      until: [['2024-03-01', 60]],
      today: [],
      daysLeft: 365,
      weeksLeft: 53,
    },
    {
      now: '2026-12-31T23:59:59.999Z',
      tomorrow: '2027-01-01T00:00:00.000Z',
      until: [['2026-12-31', 0]],
      today: [],
      daysLeft: 0,
      weeksLeft: 0,
    },
  ],
  'Europe/Berlin': [
    {
      // Evening of the day the clocks go forward.
      now: '2026-03-29T21:30:00.000Z',
      tomorrow: '2026-03-29T22:00:00.000Z',
      until: [['2026-03-29', 0], ['2026-03-30', 1], ['2026-03-28', -1], ['2026-03-28T23:00:00.000Z', 0]],
      today: [['2026-03-28T23:00:00.000Z', true], ['2026-03-29T22:00:00.000Z', false]],
      daysLeft: 277,
      weeksLeft: 40,
    },
    {
      // The day before the clocks go back: tomorrow's midnight is an hour later in UTC terms.
      now: '2026-10-24T20:00:00.000Z',
      tomorrow: '2026-10-24T22:00:00.000Z',
      until: [['2026-10-26', 2], ['2026-10-24', 0]],
      today: [],
      daysLeft: 68,
      weeksLeft: 10,
    },
    {
      now: '2026-10-25T19:00:00.000Z',
      tomorrow: '2026-10-25T23:00:00.000Z',
      until: [['2026-10-24', -1]],
      today: [['2026-10-25', true]],
      daysLeft: 67,
      weeksLeft: 10,
    },
  ],
  'America/New_York': [
    {
      now: '2026-03-08T16:00:00.000Z',
      tomorrow: '2026-03-09T04:00:00.000Z',
      until: [['2026-03-09', 1], ['2026-03-07', -1], ['2026-03-09T03:59:59.999Z', 0]],
      today: [['2026-03-08T05:00:00.000Z', true], ['2026-03-09T04:00:00.000Z', false]],
      daysLeft: 298,
      weeksLeft: 43,
    },
    {
      now: '2026-11-01T17:00:00.000Z',
      tomorrow: '2026-11-02T05:00:00.000Z',
      until: [['2026-11-02', 1], ['2026-10-31', -1]],
      today: [],
      daysLeft: 60,
      weeksLeft: 9,
    },
  ],
  'America/Santiago': [
    {
      // Saturday evening; Sunday's midnight is skipped.
      now: '2026-09-06T00:00:00.000Z',
      tomorrow: '2026-09-06T04:00:00.000Z',
      until: [['2026-09-06', 1], ['2026-09-05', 0], ['2026-09-07', 2]],
      today: [['2026-09-05', true], ['2026-09-06', false]],
      daysLeft: 117,
      weeksLeft: 17,
    },
    {
      now: '2026-09-06T13:00:00.000Z',
      tomorrow: '2026-09-07T03:00:00.000Z',
      until: [['2026-09-05', -1], ['2026-09-07', 1], ['2026-09-06T04:00:00.000Z', 0]],
      today: [['2026-09-06', true]],
      daysLeft: 116,
      weeksLeft: 17,
    },
  ],
  'Pacific/Kiritimati': [
    {
      // Already 1 January here while UTC is still in the old year.
      now: '2025-12-31T10:30:00.000Z',
      tomorrow: '2026-01-01T10:00:00.000Z',
      until: [['2026-01-01', 0], ['2025-12-31', -1]],
      today: [['2026-01-01', true]],
      daysLeft: 364,
      weeksLeft: 52,
    },
    {
      now: '2026-12-31T09:00:00.000Z',
      tomorrow: '2026-12-31T10:00:00.000Z',
      until: [['2027-01-01', 1]],
      today: [],
      daysLeft: 0,
      weeksLeft: 0,
    },
  ],
  'Pacific/Pago_Pago': [
    {
      now: '2028-01-01T12:00:00.000Z',
      tomorrow: '2028-01-02T11:00:00.000Z',
      until: [['2028-01-01', 0], ['2028-01-01T11:00:00.000Z', 0], ['2027-12-31', -1]],
      today: [['2028-01-01T11:00:00.000Z', true], ['2028-01-01T10:59:59.999Z', false]],
      daysLeft: 365,
      weeksLeft: 53,
    },
    {
      // Still 31 December here, already the next year in UTC.
      now: '2027-01-01T10:59:00.000Z',
      tomorrow: '2027-01-01T11:00:00.000Z',
      until: [['2026-12-31', 0]],
      today: [],
      daysLeft: 0,
      weeksLeft: 0,
    },
  ],
};

const zone = process.env.TZ ?? 'UTC';

describe(`day texts in ${zone}`, () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it('has vectors for this zone', () => {
    expect(STORED[zone]).toBeDefined();
    expect(CLOCK[zone]).toBeDefined();
  });

  it.each(STORED[zone] ?? [])('day %s is stored as %s and reads back', (key, stored) => {
    expect(toStoredDayText(key)).toBe(stored);
    expect(toStoredDayText(stored)).toBe(stored);
    expect(toDayKey(stored)).toBe(key);
    expect(toStoredDayText(key.replaceAll('-', '/'))).toBe(stored);
  });

  it.each(CLOCK[zone] ?? [])('at $now', (c) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(c.now));
    expect(tomorrowIso()).toBe(c.tomorrow);
    for (const [value, days] of c.until) expect([value, daysUntil(value)]).toEqual([value, days]);
    for (const [value, today] of c.today) expect([value, isToday(value)]).toEqual([value, today]);
    expect(daysLeftInYear()).toBe(c.daysLeft);
    expect(weeksLeftInYear()).toBe(c.weeksLeft);
  });
});

describe('date texts in any zone', () => {
  it.each([
    ['2026-03-05', { year: 2026, month: 3, date: 5 }],
    ['1999-12-31', { year: 1999, month: 12, date: 31 }],
  ])('parseDateParam(%s)', (key, parts) => {
    expect(parseDateParam(key)).toEqual(parts);
  });

  it('keeps an instant written with "z" as that instant', () => {
    expect(toStoredDayText('2026-03-04T23:00:00.000z')).toBe('2026-03-04T23:00:00.000Z');
  });

  it.each(['not a date', '2026-13-45x', ''])('refuses %j with its own message', (value) => {
    expect(() => toStoredDayText(value)).toThrow(`Invalid date: ${value}`);
  });
});
