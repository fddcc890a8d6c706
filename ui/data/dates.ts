// Day keys ("YYYY-MM-DD", a local calendar day) and stored day texts (the
// instant of that day's local midnight as ISO-8601 UTC with milliseconds).
import dayjs from 'dayjs';

export const PROJECT_STATUS = {
  IDEATION: 'ideation',
  ACTIVE: 'active',
  ON_HOLD: 'on-hold',
  COMPLETED: 'completed',
} as const;
export type ProjectStatus = (typeof PROJECT_STATUS)[keyof typeof PROJECT_STATUS];

const DAY_MS = 86_400_000;

/**
 * Reads a date text: one ending in "Z" is the instant it names; a day key or a
 * date-time without a zone is local time, each day with its own UTC offset
 * (where a day's midnight does not exist, its first instant).
 */
export function readDate(value: string): dayjs.Dayjs {
  const parsed = dayjs(value);
  if (!parsed.isValid()) throw new Error(`Invalid date: ${value}`);
  return parsed;
}

/** The stored day text of a value: a day key becomes its local midnight. */
export function toStoredDayText(value: string): string {
  return readDate(value).toISOString();
}

/** The local day key of a stored day text (or of any date text). */
export function toDayKey(value: string): string {
  return readDate(value).format('YYYY-MM-DD');
}

/** Whole calendar days between two local days, exact across offset changes. */
function calendarDays(from: dayjs.Dayjs, to: dayjs.Dayjs): number {
  const utc = (d: dayjs.Dayjs) => Date.UTC(d.year(), d.month(), d.date());
  return Math.round((utc(to) - utc(from)) / DAY_MS);
}

/** The stored text of the first instant of a local calendar day (month from 0). */
export function localDayStart(year: number, month: number, date: number): string {
  return new Date(year, month, date).toISOString();
}

export function parseDateParam(dayKey: string): { year: number; month: number; date: number } {
  const [year, month, date] = dayKey.split('-').map(Number);
  return { year: year ?? Number.NaN, month: month ?? Number.NaN, date: date ?? Number.NaN };
}

/** Local calendar days from today to the value's day: 0 today, 1 tomorrow, -1 yesterday. */
export function daysUntil(value: string): number {
  return calendarDays(dayjs(), readDate(value));
}

/** True when now lies within the value's local day. */
export function isToday(value: string): boolean {
  return readDate(value).isSame(dayjs(), 'day');
}

/** The stored day text of tomorrow: the day after today by the calendar. */
export function tomorrowIso(): string {
  const now = new Date();
  return localDayStart(now.getFullYear(), now.getMonth(), now.getDate() + 1);
}

function dayOfYear(): number {
  const today = dayjs();
  return calendarDays(today.startOf('year'), today) + 1;
}

export function daysLeftInYear(): number {
  const year = new Date().getFullYear();
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  return (leap ? 366 : 365) - dayOfYear();
}

export function weeksLeftInYear(): number {
  return Math.ceil(daysLeftInYear() / 7);
}
