// What the hover card of a calendar day lists: the review, the tasks, the
// projects due and the goal deadlines of the day, each section only when it applies.
import { Check } from 'lucide-react';
import type { ReactNode } from 'react';
import type { MonthDay } from '../../data';
import { TagChip } from '../../kit';
import { UNCOLORED_RECORD } from '../RecordFilterMenus';

const isSet = (flag: unknown) => flag === true || flag === 1;

function Row({ title, done, chip }: { title: string; done: boolean; chip: ReactNode }) {
  return (
    <li className="flex items-center justify-between gap-3">
      <span className={`min-w-0 truncate text-sm ${done ? 'text-foreground/50 line-through' : ''}`}>{title}</span>
      {chip}
    </li>
  );
}

function Section({ name, heading, children }: { name: string; heading: ReactNode; children: ReactNode }) {
  return (
    <section data-section={name} className="flex flex-col gap-2">
      <h3 className="font-semibold">{heading}</h3>
      <ul className="flex flex-col gap-1.5">{children}</ul>
    </section>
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
        <Section
          name="tasks"
          heading={
            <>
              Tasks <span className="font-normal text-foreground/60">{`(${tasks.length - done} remaining)`}</span>
            </>
          }
        >
          {tasks.map((task) => (
            <Row key={task.id} title={task.title} done={isSet(task.completed)} chip={<TagChip text={task.tag} color={task.dotColor} />} />
          ))}
        </Section>
      )}
      {projects.length > 0 && (
        <Section name="projects" heading="Projects">
          {projects.map((project) => (
            <Row key={project.id} title={project.name} done={project.status === 'completed'} chip={<TagChip text={project.tag} color={project.tagColor} />} />
          ))}
        </Section>
      )}
      {goals.length > 0 && (
        <Section name="goals" heading="Goals">
          {goals.map((goal) => (
            <Row key={goal.id} title={goal.title ?? ''} done={isSet(goal.isCompleted)} chip={<TagChip text={goal.tag} color={goal.tagColor || UNCOLORED_RECORD} />} />
          ))}
        </Section>
      )}
    </>
  );
}
