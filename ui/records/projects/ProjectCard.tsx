// One project: name, status badge, description, tag and due date, with its edit
// dialog and delete confirmation.
import { PROJECT_STATUS, type Project } from '../../data';
import { CardActions } from '../CardActions';
import { OFFSCREEN_CARD } from '../RecordPage';
import { formatLocaleDay, safeDay } from '../displayDay';
import { TagAndDay } from '../TagAndDay';
import { ProjectEditForm } from './ProjectForm';
import { StatusBadge } from './StatusBadge';

export interface ProjectCardProps {
  project: Project;
  onDelete: (id: string) => void;
}

export function ProjectCard({ project, onDelete }: ProjectCardProps) {
  const completed = project.status === PROJECT_STATUS.COMPLETED;
  const due = safeDay(project.due_date, formatLocaleDay);

  return (
    <article
      data-project-id={project.id}
      aria-label={project.name}
      className={`${OFFSCREEN_CARD} flex items-start gap-3 rounded-lg border border-foreground/10 p-4 ${completed ? 'opacity-60' : ''}`}
    >
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <div className="flex items-start justify-between gap-2">
          <h3 className={`font-semibold break-words ${completed ? 'text-foreground/50 line-through' : ''}`}>{project.name}</h3>
          <StatusBadge status={project.status} />
        </div>
        {project.description ? <p className="line-clamp-2 text-sm text-foreground/60">{project.description}</p> : null}
        <TagAndDay tag={project.tag} color={project.tagColor} day={due} />
      </div>
      <CardActions
        noun="project"
        id={project.id}
        title={project.name}
        stacked
        editForm={(close, cardShown) => <ProjectEditForm listed={project} cardShown={cardShown} onSuccess={close} />}
        onDelete={() => onDelete(project.id)}
      />
    </article>
  );
}
