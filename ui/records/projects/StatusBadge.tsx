import { projectStatusLabel } from './projectStatus';

/** A project's status as a small framed label. */
export function StatusBadge({ status }: { status: string }) {
  return (
    <span className="shrink-0 rounded-md border border-accent-foreground/30 bg-accent-foreground/10 px-2 py-0.5 text-xs whitespace-nowrap text-accent-foreground">
      {projectStatusLabel(status)}
    </span>
  );
}
