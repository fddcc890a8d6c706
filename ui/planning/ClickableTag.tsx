// The link pill of a task row. A click flips the expand flag of its list, so every
// pill of the list opens or closes with it; the click does not reach the row.
import { safeColor, translucentFill } from '../kit/recordColor';
import './clickableTag.css';
import { useTasksTagsOpened } from './TasksTagsOpened';

export interface ClickableTagProps {
  color: string;
  text: string;
  className?: string;
}

export function ClickableTag({ color, text, className = '' }: ClickableTagProps) {
  const { isTasksTagsOpened, setIsTasksTagsOpened } = useTasksTagsOpened();
  if (text === '') return null;
  const border = safeColor(color);
  const tint = translucentFill(color, '30') ?? 'transparent';
  return (
    <button
      type="button"
      className={`clickable-tag ${className}`}
      data-open={isTasksTagsOpened || undefined}
      aria-expanded={isTasksTagsOpened}
      title={text}
      style={{ '--tag-color': border, '--tag-bg': isTasksTagsOpened ? tint : border } as React.CSSProperties}
      onClick={(event) => {
        event.stopPropagation();
        setIsTasksTagsOpened((was) => !was);
      }}
    >
      <span>{text}</span>
    </button>
  );
}
