// The month calendar's grid: six weeks of seven days, weeks starting on Monday,
// with the days of the neighbouring months filling the first and last weeks.

export const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'] as const;

/** The grid always has six rows of seven cells. */
export const GRID_CELLS = 42;

export interface MonthGridCell {
  /** Day number within its own month. */
  date: number;
  /** 0 for January to 11 for December. */
  month: number;
  year: number;
  /** The cell belongs to the month shown. */
  isCurrentMonth: boolean;
  /** The cell is today; only ever true for cells of the month shown. */
  isToday: boolean;
}

const daysIn = (year: number, month: number) => new Date(year, month + 1, 0).getDate();

/** The month shown before or after (year, month); `step` is -1 or +1. */
export function shiftMonth(year: number, month: number, step: -1 | 1): { year: number; month: number } {
  const index = year * 12 + month + step;
  return { year: Math.floor(index / 12), month: ((index % 12) + 12) % 12 };
}

/** The 42 cells of a month, Monday first; `now` fixes which cell is today. */
export function buildMonthGrid(year: number, month: number, now: Date = new Date()): MonthGridCell[] {
  // getDay counts from Sunday; the grid counts from Monday.
  const leading = (new Date(year, month, 1).getDay() + 6) % 7;
  const previous = shiftMonth(year, month, -1);
  const next = shiftMonth(year, month, 1);
  const previousLength = daysIn(previous.year, previous.month);
  const length = daysIn(year, month);
  const todayShown = now.getFullYear() === year && now.getMonth() === month;

  const cells: MonthGridCell[] = [];
  for (let i = leading; i > 0; i--) {
    cells.push({ ...previous, date: previousLength - i + 1, isCurrentMonth: false, isToday: false });
  }
  for (let date = 1; date <= length; date++) {
    cells.push({ year, month, date, isCurrentMonth: true, isToday: todayShown && now.getDate() === date });
  }
  for (let date = 1; cells.length < GRID_CELLS; date++) {
    cells.push({ ...next, date, isCurrentMonth: false, isToday: false });
  }
  return cells;
}

/** The day key ("YYYY-MM-DD") of a cell, as the day route takes it. */
export function cellDayKey(cell: Pick<MonthGridCell, 'year' | 'month' | 'date'>): string {
  const pad = (n: number, width: number) => String(n).padStart(width, '0');
  return `${pad(cell.year, 4)}-${pad(cell.month + 1, 2)}-${pad(cell.date, 2)}`;
}
