// How much of a day's content a calendar cell of a given width shows. Items that
// do not fit whole are left out (the hover card lists everything), so a day with
// many tasks costs no more to draw than a full row.

export const CELL_PADDING = 8;
export const DAY_NUMBER_SIZE = 28;
/** Room kept beside the day number for the reviewed mark. */
export const REVIEW_MARK_ROOM = 20;
export const DOT_SIZE = 10;
export const DOT_GAP = 8;
export const BAR_WIDTH = 30;
export const BAR_HEIGHT = 5;
export const BAR_GAP = 4;
export const BAR_ROW_GAP = 3;
/** Bar rows that fit beside the day number: 3 × 5 px + 2 × 3 px ≤ 28 px. */
export const BAR_ROWS = 3;

/** How many items of `size` with `gap` between them fit whole in `room` px. */
export function fitCount(room: number, size: number, gap: number): number {
  if (!(room >= size)) return 0;
  return Math.floor((room + gap) / (size + gap));
}

export interface CellCapacity {
  /** Task dots in the bottom row. */
  dots: number;
  /** Bars (projects due, then goal deadlines) per row at the top right. */
  barsPerRow: number;
  /** Bars in all rows. */
  bars: number;
  /**
   * The cell is too narrow for bars beside the day number: one row of them
   * stands below it instead, across the cell.
   */
  barsBelow: boolean;
}

/** What a cell of `cellWidth` px (border included) can show. */
export function cellCapacity(cellWidth: number): CellCapacity {
  const inner = cellWidth - 2 * CELL_PADDING - 1;
  const barRoom = inner - DAY_NUMBER_SIZE - REVIEW_MARK_ROOM - BAR_GAP;
  const dots = fitCount(inner, DOT_SIZE, DOT_GAP);
  const beside = fitCount(barRoom, BAR_WIDTH, BAR_GAP);
  if (beside > 0) return { dots, barsPerRow: beside, bars: beside * BAR_ROWS, barsBelow: false };
  const below = fitCount(inner, BAR_WIDTH, BAR_GAP);
  return { dots, barsPerRow: below, bars: below, barsBelow: true };
}
