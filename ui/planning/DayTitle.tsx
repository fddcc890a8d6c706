// The day page's title between its previous and next arrows. Its box is as wide as
// the widest title any day can have, so the arrows beside it keep their place from
// day to day ("May 1, 2026" is narrower than "September 30, 2026") and repeated
// clicks on an arrow land on it. The widths come from invisible copies of each
// month's longest title drawn in the same grid cell (as generated content, so they
// hold no text of the page); the figures are of equal width, so "00" stands for
// every day and "0000" for every year.
import dayjs, { type Dayjs } from 'dayjs';

const WIDEST = Array.from({ length: 12 }, (_, month) => `${dayjs(new Date(2000, month, 1)).format('MMMM')} 00, 0000`);

export function DayTitle({ day }: { day: Dayjs }) {
  return (
    <div className="grid shrink-0 text-center text-2xl font-bold whitespace-nowrap tabular-nums">
      {WIDEST.map((text) => (
        <span key={text} aria-hidden="true" data-widest={text} className="invisible col-start-1 row-start-1 before:content-[attr(data-widest)]" />
      ))}
      <h1 className="col-start-1 row-start-1">{day.format('MMMM D, YYYY')}</h1>
    </div>
  );
}
