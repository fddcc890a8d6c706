// The badge of a deadline on a panel card: how near the deadline's day is.
import { daysUntil, readDate } from '../data/dates';

export interface DeadlineBadge {
  label: string;
  colorClass: string;
}

export const BADGE_COLORS = {
  overdue: 'text-red-500 bg-red-500/10',
  soon: 'text-amber-500 bg-amber-500/10',
  week: 'text-foreground/50 bg-foreground/5',
  later: 'text-foreground/40 bg-foreground/5',
} as const;

/** Nothing for no deadline (or one that cannot be read). */
export function getDeadlineBadge(deadline: string | null | undefined): DeadlineBadge | null {
  if (!deadline) return null;
  let n: number;
  try {
    n = daysUntil(deadline);
  } catch {
    return null;
  }
  if (n < 0) return { label: `${-n}d overdue`, colorClass: BADGE_COLORS.overdue };
  if (n === 0) return { label: 'Due today', colorClass: BADGE_COLORS.soon };
  if (n <= 3) return { label: `${n}d left`, colorClass: BADGE_COLORS.soon };
  if (n <= 7) return { label: `${n}d left`, colorClass: BADGE_COLORS.week };
  return { label: readDate(deadline).format('MMM D, YYYY'), colorClass: BADGE_COLORS.later };
}
