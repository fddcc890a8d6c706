// Pulsing placeholders standing in for a list that is still loading.
import { SkeletonBlock } from '../kit';

export function SkeletonList({ count, className }: { count: number; className: string }) {
  return (
    <div data-loading="" className="flex flex-col gap-3">
      {Array.from({ length: count }, (_, index) => (
        <SkeletonBlock key={index} className={className} />
      ))}
    </div>
  );
}
