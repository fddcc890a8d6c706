// What the hover card of a calendar day lists: the review, the tasks, the
// projects due and the goal deadlines of the day, each section only when it applies.
import { Check } from 'lucide-react';
import type { MonthDay } from '../../data';
import { TagChip } from '../../kit';
import { UNCOLORED_RECORD } from './CalendarHeader';

const isSet = (flag: unknown) => flag === true || flag === 1;

function Row({ title, done, chip }: { title: string; done: boolean; chip: React.ReactNode }) {
  return (
    <li className="flex items-center justify-between gap-3">
      <span className={`min-w-0 truncate text-sm ${done ? 'text-foreground/50 line-through' : ''}`}>{title}</span>
      {chip}
    </li>
  );
}

export function CalendarDayCard({ content }: { content: MonthDay }) {
  const { tasks, projects, goals, reviewed } = content;
  const done = tasks.filter((t) => isSet(t.completed)).length;
  return (
    <>
      {reviewed && (
        <section data-section="reviewed" className="flex items-center gap-2 border-b border-foreground/10 pb-3 text-sm">
          <Check size={14} aria-hidden="true" className="text-green-500" />
          {`Day reviewed — ${done}/${tasks.length} completed`}
        </section>
      )}
      {tasks.length > 0 && (
        <section data-section="tasks" className="flex flex-col gap-2">
          <h3 className="font-semibold">
            Tasks <span className="font-normal text-foreground/60">{`(${tasks.length - done} remaining)`}</span>
          </h3>
          <ul className="flex flex-col gap-1.5">
            {tasks.map((task) => (
              <Row key={task.id} title={task.title} done={isSet(task.completed)} chip={<TagChip text={task.tag} color={task.dotColor} />} />
            ))}
          </ul>
        </section>
      )}
      {projects.length > 0 && (
        <section data-section="projects" className="flex flex-col gap-2">
          <h3 className="font-semibold">Projects</h3>
          <ul className="flex flex-col gap-1.5">
            {projects.map((project) => (
              <Row key={project.id} title={project.name} done={project.status === 'completed'} chip={<TagChip text={project.tag} color={project.tagColor} />} />
            ))}
          </ul>
        </section>
      )}
      {goals.length > 0 && (
        <section data-section="goals" className="flex flex-col gap-2">
          <h3 className="font-semibold">Goals</h3>
          <ul className="flex flex-col gap-1.5">
            {goals.map((goal) => (
              <Row
                key={goal.id}
                title={goal.title ?? ''}
                done={isSet(goal.isCompleted)}
                chip={<TagChip text={goal.tag} color={goal.tagColor || UNCOLORED_RECORD} />}
              />
            ))}
          </ul>
        </section>
      )}
    </>
  );
}
