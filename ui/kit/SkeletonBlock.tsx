// A pulsing placeholder block shown where content is still loading. Size and shape
// come from the caller's classes (width, height, corner radius).
export interface SkeletonBlockProps {
  className?: string;
  style?: React.CSSProperties;
}

export function SkeletonBlock({ className = '', style }: SkeletonBlockProps) {
  return <div aria-hidden="true" style={style} className={`animate-pulse rounded-md bg-foreground/10 ${className}`} />;
}
