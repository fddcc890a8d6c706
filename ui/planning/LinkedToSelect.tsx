// The "Linked to" field: standalone, or one project or goal (completed ones too),
// held in the enclosing form as a link value.
import { useQuery } from '@tanstack/react-query';
import { useController, useFormContext } from 'react-hook-form';
import { GroupedSelect, type GroupedSelectOption } from '../kit/GroupedSelect';
import { readsTogether } from '../kit/listState';
import { ReadFailure } from '../kit/ReadFailure';
import { allGoalsQuery } from '../data/goalKeys';
import { allProjectsQuery } from '../data/projectKeys';
import { linkValue } from './linkValue';

export interface LinkOption extends GroupedSelectOption {
  type: 'standalone' | 'project' | 'goal';
}

export interface LinkedToSelectProps {
  label: string;
  name: string;
}

const STANDALONE: LinkOption = { type: 'standalone', value: '', label: 'Standalone' };

export function LinkedToSelect({ label, name }: LinkedToSelectProps) {
  const { control } = useFormContext();
  const { field } = useController({ name, control });
  const projectsRead = useQuery(allProjectsQuery());
  const goalsRead = useQuery(allGoalsQuery());
  const projects = projectsRead.data ?? [];
  const goals = goalsRead.data ?? [];
  // Lists that could not be read say so: the chooser would otherwise show a task's
  // link as "Standalone" (the stored link stays unless another option is chosen).
  const lists = readsTogether(projectsRead, goalsRead);
  const projectOptions: LinkOption[] = projects.map((p) => ({
    type: 'project',
    value: linkValue('project', p.id),
    label: p.name,
    color: p.tagColor,
  }));
  const goalOptions: LinkOption[] = goals.map((g) => ({
    type: 'goal',
    value: linkValue('goal', g.id),
    label: g.title ?? '',
    color: g.tagColor,
  }));
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={name}>{label}</label>
      <GroupedSelect
        id={name}
        value={typeof field.value === 'string' ? field.value : ''}
        onChange={field.onChange}
        onBlur={field.onBlur}
        buttonRef={field.ref}
        fallbackLabel="Standalone"
        groups={[
          { options: [STANDALONE] },
          { label: 'Projects', options: projectOptions },
          { label: 'Goals', options: goalOptions },
        ]}
      />
      {lists.isError && <ReadFailure what="Projects and goals" error={lists.error} />}
    </div>
  );
}
