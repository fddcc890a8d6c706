import { safeColor, translucentFill } from './recordColor';

export interface TagChipProps {
  color?: string | null;
  text?: string | null;
  size?: 'small' | 'medium';
  disabled?: boolean;
  onCLick?: () => void;
}

const DISABLED_LOOK = 'rgba(255, 255, 255, 0.1)';

export function TagChip({ color, text, size = 'small', disabled = false, onCLick }: TagChipProps) {
  if (!color || !text) return null;
  const style = disabled
    ? { border: `1px solid ${DISABLED_LOOK}`, background: DISABLED_LOOK }
    : { border: `1px solid ${safeColor(color)}`, background: translucentFill(color) };
  return (
    <span
      onClick={onCLick}
      style={style}
      className={`inline-block rounded-[5px] whitespace-nowrap ${size === 'medium' ? 'px-2 py-1 text-sm' : 'px-1 py-0.5 text-xs'} ${onCLick ? 'cursor-pointer' : ''}`}
    >
      {text}
    </span>
  );
}
