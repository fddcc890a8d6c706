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
export function readDate(value: string | null | undefined): dayjs.Dayjs {
  // dayjs reads a missing value as "now"; a date must never silently become the
  // current instant, so anything but text fails like an unreadable text.
  const parsed = typeof value === 'string' ? dayjs(value) : null;
  if (parsed === null || !parsed.isValid()) throw new Error(`Invalid date: ${String(value)}`);
  return parsed;
}

/**
 * True for a day key that names a real calendar day ("YYYY-MM-DD"). Reading
 * "2026-02-31" with dayjs rolls it over into March; this check does not.
 */
export function isDayKey(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  if (!match) return false;
  const [year, month, date] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const day = new Date(Date.UTC(2000, month - 1, date));
  day.setUTCFullYear(year);
  return day.getUTCFullYear() === year && day.getUTCMonth() === month - 1 && day.getUTCDate() === date;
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

/** The day key of the day after a day key: calendar arithmetic, the same in every zone. */
export function dayAfter(dayKey: string): string {
  const { year, month, date } = parseDateParam(dayKey);
  const next = new Date(Date.UTC(2000, month - 1, date + 1));
  next.setUTCFullYear(year + (next.getUTCFullYear() - 2000));
  const pad = (n: number, width: number) => String(n).padStart(width, '0');
  return `${pad(next.getUTCFullYear(), 4)}-${pad(next.getUTCMonth() + 1, 2)}-${pad(next.getUTCDate(), 2)}`;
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
