// The goals page: search and completion tabs over the goal list, and the add form.
import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { goalListQuery, type Goal } from '../../data';
import { listState, ReadFailure, SearchField, TabRow, useDebouncedValue } from '../../kit';
import { EmptyBox } from '../EmptyBox';
import { RecordPage } from '../RecordPage';
import { SkeletonList } from '../SkeletonList';
import { GoalCard } from './GoalCard';
import { GoalForm } from './GoalForm';
import { isCompletedGoal, isTemporaryGoal } from './goalForm';
import { useGoalListChanges } from './useGoalListChanges';

export const GOAL_TABS = [
  { label: 'All', value: 'all' },
  { label: 'Active', value: 'active' },
  { label: 'Completed', value: 'completed' },
] as const;
export type GoalTab = (typeof GOAL_TABS)[number]['value'];

const COMPLETION: Record<GoalTab, boolean | null> = { all: null, active: false, completed: true };

export const SEARCH_DELAY_MS = 300;

export function GoalsPage() {
  const [searchText, setSearchText] = useState('');
  const [tab, setTab] = useState<GoalTab>('all');
  const search = useDebouncedValue(searchText.trim(), SEARCH_DELAY_MS);
  const filtersActive = searchText !== '' || tab !== 'all';
  const query = goalListQuery({ isCompleted: COMPLETION[tab], search: search === '' ? null : search });
  const read = useQuery(query);
  const { data, isPending } = read;
  const changes = useGoalListChanges(query.queryKey);
  const goals = data ?? [];

  const section = (heading: string, list: Goal[]) => (
    <GoalSection
      key={heading}
      heading={isPending ? heading : `${heading} (${list.length})`}
      goals={list}
      loading={isPending}
      filtersActive={filtersActive}
      onToggle={changes.toggle}
      onDelete={changes.remove}
    />
  );

  const completed = goals.filter(isCompletedGoal);
  // A read that failed shows its failure in place of the sections, never their empty boxes.
  const sections =
    listState(read) === 'failed'
      ? [<ReadFailure key="failure" what="Goals" error={read.error} />]
      : tab === 'all'
        ? [section('Active', goals.filter((goal) => !isCompletedGoal(goal))), completed.length > 0 && section('Completed', completed)]
        : [section(tab === 'active' ? 'Active' : 'Completed', goals)];

  return (
    <RecordPage
      page="goals"
      title="Goals"
      list={
        <>
          <SearchField type="text" value={searchText} onChange={setSearchText} placeholder="Search goals..." />
          <div className="flex items-center gap-2">
            <TabRow tabs={GOAL_TABS} value={tab} onChange={setTab} label="Goal status" />
            {filtersActive && (
              <>
                <span aria-hidden="true" className="h-4 w-px bg-foreground/20" />
                <button
                  type="button"
                  onClick={() => {
                    setSearchText('');
                    setTab('all');
                  }}
                  className="cursor-pointer rounded-md px-2 py-1 text-sm text-foreground/60 hover:text-foreground"
                >
                  Clear filters
                </button>
              </>
            )}
          </div>
          {sections}
        </>
      }
      form={<GoalForm />}
    />
  );
}

interface GoalSectionProps {
  heading: string;
  goals: Goal[];
  loading: boolean;
  filtersActive: boolean;
  onToggle: (id: string, completed: boolean) => void;
  onDelete: (id: string) => void;
}

function GoalSection({ heading, goals, loading, filtersActive, onToggle, onDelete }: GoalSectionProps) {
  let body;
  if (loading) body = <SkeletonList count={3} className="h-16" />;
  else if (goals.length === 0)
    body = filtersActive ? (
      <EmptyBox title="No goals match your filters." hint="Try adjusting your search or filters." />
    ) : (
      <EmptyBox title="No goals yet." hint="Add a goal to get started." />
    );
  else
    body = (
      <div className="flex flex-col gap-3">
        {goals.map((goal) => (
          <GoalCard key={goal.id} goal={goal} onToggle={onToggle} onDelete={onDelete} isOptimistic={isTemporaryGoal(goal)} />
        ))}
      </div>
    );
  return (
    <section aria-label={heading} className="flex flex-col gap-3">
      <h2 className="font-semibold text-foreground/80">{heading}</h2>
      {body}
    </section>
  );
}
