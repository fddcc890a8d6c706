// How the record cards write a stored day. A bare "YYYY-MM-DD" is that calendar day
// in every zone; a full timestamp is the local day of its instant.
import { readDate } from '../data';

/** US English with a short month, e.g. "Mar 9, 2025". */
export function formatUsDay(value: string): string {
  return readDate(value).format('MMM D, YYYY');
}

/** The user's own locale with a short month, the day and the full year. */
export function formatLocaleDay(value: string): string {
  return readDate(value).toDate().toLocaleDateString(undefined, { month: 'short', day: 'numeric', year: 'numeric' });
}

/** The day as written, or null when the stored text is no date. */
export function safeDay(value: string | null | undefined, format: (value: string) => string): string | null {
  if (!value) return null;
  try {
    return format(value);
  } catch {
    return null;
  }
}
