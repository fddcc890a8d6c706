import type { ProjectSummary } from '../../data';
import { TagChip } from '../../kit';
import { StatusBadge } from '../projects/StatusBadge';

/** One project of a client: name, its type in the project's colour, and status. */
export function ClientProjectRow({ project }: { project: ProjectSummary }) {
  return (
    <li className="flex items-center gap-2 rounded-md border border-foreground/10 px-3 py-2">
      <span className="min-w-0 flex-1 truncate">{project.name}</span>
      {project.tagColor ? <TagChip text={project.type} color={project.tagColor} /> : null}
      <StatusBadge status={project.status} />
    </li>
  );
}
