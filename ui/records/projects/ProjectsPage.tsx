// The projects page: search and status tabs over the project list, split into open
// projects and a collapsed completed section, and the add form.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { ChevronDown, FolderOpen } from 'lucide-react';
import { useState } from 'react';
import { deleteProject, PROJECT_STATUS, projectKeys, projectListQuery, type Project } from '../../data';
import { listState, ReadFailure, SearchField, TabRow, useDebouncedValue } from '../../kit';
import { EmptyBox } from '../EmptyBox';
import { RecordPage } from '../RecordPage';
import { SkeletonList } from '../SkeletonList';
import { ProjectCard } from './ProjectCard';
import { ProjectForm } from './ProjectForm';
import { PROJECT_STATUS_TABS } from './projectStatus';

export const PROJECT_SEARCH_DELAY_MS = 500;

export function ProjectsPage() {
  const queryClient = useQueryClient();
  const [searchText, setSearchText] = useState('');
  const [status, setStatus] = useState<string>('');
  const [completedOpen, setCompletedOpen] = useState(false);
  const search = useDebouncedValue(searchText, PROJECT_SEARCH_DELAY_MS);
  const read = useQuery(projectListQuery(search, status));
  const { data, isPending } = read;
  const failed = listState(read) === 'failed';
  const projects = data ?? [];
  const open = projects.filter((project) => project.status !== PROJECT_STATUS.COMPLETED);
  const completed = projects.filter((project) => project.status === PROJECT_STATUS.COMPLETED);

  const remove = async (id: string) => {
    await deleteProject(id);
    void queryClient.invalidateQueries({ queryKey: projectKeys.all });
  };

  const cards = (list: Project[]) => (
    <div className="flex flex-col gap-3">
      {list.map((project) => (
        <ProjectCard key={project.id} project={project} onDelete={remove} />
      ))}
    </div>
  );

  return (
    <RecordPage
      page="projects"
      title="Projects"
      list={
        <>
          <SearchField value={searchText} onChange={setSearchText} placeholder="Search projects by name…" />
          <TabRow tabs={PROJECT_STATUS_TABS} value={status} onChange={setStatus} label="Project status" />
          <section aria-label="Active" className="flex flex-col gap-3">
            <h2 className="font-semibold text-foreground/80">{isPending || failed ? 'Active' : `Active (${open.length})`}</h2>
            {failed ? (
              <ReadFailure what="Projects" error={read.error} />
            ) : isPending ? (
              <SkeletonList count={3} className="h-24" />
            ) : open.length === 0 ? (
              <EmptyBox icon={<FolderOpen size={28} />} title="No active projects yet." hint="Add a project to get started." />
            ) : (
              cards(open)
            )}
          </section>
          {!failed && completed.length > 0 && (
            <section aria-label="Completed" className="flex flex-col gap-3">
              <button
                type="button"
                aria-expanded={completedOpen}
                onClick={() => setCompletedOpen((value) => !value)}
                className="flex w-fit cursor-pointer items-center gap-1 font-semibold text-foreground/80"
              >
                {`Completed (${completed.length})`}
                <ChevronDown size={18} aria-hidden="true" className={`transition-transform ${completedOpen ? 'rotate-180' : ''}`} />
              </button>
              {completedOpen && cards(completed)}
            </section>
          )}
        </>
      }
      form={<ProjectForm />}
    />
  );
}
