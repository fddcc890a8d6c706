// One project: name, status badge, description, tag and due date, with its edit
// dialog and delete confirmation.
import { Calendar, Pencil, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { PROJECT_STATUS, type Project } from '../../data';
import { ConfirmDeleteModal, Modal, TagChip } from '../../kit';
import { OFFSCREEN_CARD } from '../RecordPage';
import { formatLocaleDay, safeDay } from '../displayDay';
import { ProjectForm } from './ProjectForm';
import { StatusBadge } from './StatusBadge';

export interface ProjectCardProps {
  project: Project;
  onDelete: (id: string) => void;
}

const ICON_BUTTON = 'rounded-md p-1.5 text-foreground/60 transition-colors hover:bg-foreground/10 hover:text-foreground';

export function ProjectCard({ project, onDelete }: ProjectCardProps) {
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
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
        {(project.tag || due) && (
          <div className="flex flex-wrap items-center gap-3 text-sm text-foreground/60">
            <TagChip text={project.tag} color={project.tagColor} />
            {due && (
              <span data-due="" className="inline-flex items-center gap-1">
                <Calendar size={14} aria-hidden="true" />
                {due}
              </span>
            )}
          </div>
        )}
      </div>
      <div className="flex shrink-0 flex-col gap-1">
        <button type="button" aria-label="Edit project" onClick={() => setEditing(true)} className={ICON_BUTTON}>
          <Pencil size={16} aria-hidden="true" />
        </button>
        <button type="button" aria-label="Delete project" onClick={() => setConfirming(true)} className={ICON_BUTTON}>
          <Trash2 size={16} aria-hidden="true" />
        </button>
      </div>
      <Modal open={editing} onClose={() => setEditing(false)}>
        <ProjectForm project={project} onSuccess={() => setEditing(false)} />
      </Modal>
      <ConfirmDeleteModal
        isOpen={confirming}
        onClose={() => setConfirming(false)}
        onConfirm={() => onDelete(project.id)}
        title="Delete Project"
        description={`Are you sure you want to delete "${project.name}"? This action cannot be undone.`}
      />
    </article>
  );
}
