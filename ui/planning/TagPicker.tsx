// The "Tags" row of the task forms: one chip per task tag, chosen ones in colour,
// at most two at a time.
import { CircleHelp } from 'lucide-react';
import { TASK_TAGS, TAG_COLORS } from '../kit/constants';
import { HoverCard } from '../kit/HoverCard';
import { TagChip } from '../kit/TagChip';
import { toggleTag } from './tagSelection';

export function HelpMark({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <HoverCard placement="top" content={<div className="flex max-w-xs flex-col gap-2 text-sm">{children}</div>}>
      <span role="img" aria-label={label} className="inline-flex cursor-help text-foreground/50 hover:text-foreground">
        <CircleHelp size={15} aria-hidden="true" />
      </span>
    </HoverCard>
  );
}

export interface TagPickerProps {
  selected: readonly string[];
  onChange: (tags: string[]) => void;
}

export function TagPicker({ selected, onChange }: TagPickerProps) {
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center gap-1.5">
        <span>Tags</span>
        <HelpMark label="About tags">
          <p>
            You can add up to{'\u00a0'}
            <b>2 tags</b>
            {'\u00a0'}per task to help with organization and filtering.
          </p>
        </HelpMark>
      </div>
      <div role="group" aria-label="Tags" className="flex flex-wrap gap-2">
        {TASK_TAGS.map((name) => (
          <button
            key={name}
            type="button"
            aria-pressed={selected.includes(name)}
            onClick={() => onChange(toggleTag(selected, name))}
            className="rounded-[5px]"
          >
            <TagChip text={name} color={TAG_COLORS[name]} size="medium" disabled={!selected.includes(name)} />
          </button>
        ))}
      </div>
    </div>
  );
}
