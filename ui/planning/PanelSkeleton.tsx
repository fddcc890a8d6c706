// Placeholder of the goals-and-projects panel while its lists are read.
import { SkeletonBlock } from '../kit/SkeletonBlock';

export function PanelSkeleton({ count = 3 }: { count?: number }) {
  return (
    <div data-testid="panel-skeleton" className="flex flex-col gap-3">
      <SkeletonBlock className="h-5 w-40" />
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="flex flex-col gap-3 rounded-xl border border-foreground/10 p-3">
          <div className="flex items-center gap-3">
            <SkeletonBlock className="size-9 shrink-0 rounded-lg" />
            <div className="flex flex-1 flex-col gap-1.5">
              <SkeletonBlock className="h-4 w-2/3" />
              <SkeletonBlock className="h-3 w-1/4" />
            </div>
          </div>
          <SkeletonBlock className="h-4 w-24" />
          <div className="flex justify-between">
            <SkeletonBlock className="h-3 w-20" />
            <SkeletonBlock className="h-3 w-24" />
          </div>
        </div>
      ))}
    </div>
  );
}
