// The line under a card's description: the tag chip in the record's colour and,
// when there is one, a day with a calendar icon.
import { Calendar } from 'lucide-react';
import { TagChip } from '../kit';

export function TagAndDay({ tag, color, day }: { tag: string | null; color: string | null; day: string | null }) {
  if (!tag && !day) return null;
  return (
    <div className="flex flex-wrap items-center gap-3 text-sm text-foreground/60">
      <TagChip text={tag} color={color} />
      {day && (
        <span data-day="" className="inline-flex items-center gap-1">
          <Calendar size={14} aria-hidden="true" />
          {day}
        </span>
      )}
    </div>
  );
}
