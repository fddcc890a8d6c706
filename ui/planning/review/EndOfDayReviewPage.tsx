// The end-of-day review at /calendar/:date/review: the day's done and unfinished
// tasks (for today, the board that picks what moves to tomorrow), a reflection,
// and the finish that locks the day. A day already reviewed goes to its day page.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import dayjs from 'dayjs';
import { ArrowLeft, Lock } from 'lucide-react';
import { useLayoutEffect, useMemo, useState } from 'react';
import { Link, Navigate, useParams } from 'react-router';
import { isDayKey, isToday } from '../../data/dates';
import type { TaskOfDay } from '../../data/records';
import { Button, listState, ReadFailure } from '../../kit';
import { NotFoundPage } from '../../shell/NotFoundPage';
import { dayReviewQuery } from '../../data/dayReviewKeys';
import { dayTasksInOrder } from '../dayQueries';
import { toggleDayTask } from '../dayTaskActions';
import { useHeldDuringDrag } from '../heldDuringDrag';
import { isDone } from '../SortableTaskRow';
import { TaskListSkeleton } from '../TaskListSkeleton';
import { EMPTY_COLUMNS, syncColumns } from './reviewColumns';
import { ReviewFinishDialog } from './ReviewFinishDialog';
import { ReviewTaskList } from './ReviewTaskRow';
import { TransferBoard } from './TransferBoard';
import { useReviewFinish } from './useReviewFinish';

const NO_TASKS: readonly TaskOfDay[] = [];

export function EndOfDayReviewPage() {
  const { date } = useParams();
  if (!isDayKey(date)) {
    return (
      <main data-page="review" className="h-full">
        <NotFoundPage />
      </main>
    );
  }
  // Everything of a visit (board, picks, note) belongs to its day.
  return <DayReviewPage key={date} day={date} />;
}

function DayReviewPage({ day }: { day: string }) {
  const client = useQueryClient();
  const tasksRead = useQuery(dayTasksInOrder(day));
  const review = useQuery(dayReviewQuery(day));
  // Whether the day is today is settled when the visit begins: the board and its
  // picks stay even if midnight passes while the page is open.
  const [boardDay] = useState(() => isToday(day));
  const [columns, setColumns] = useState(EMPTY_COLUMNS);
  const [note, setNote] = useState('');
  const [confirming, setConfirming] = useState(false);
  const [savingToggles, setSavingToggles] = useState(0);
  const { buttonState, finishing, finish } = useReviewFinish(day);

  // While a card is dragged the page keeps showing what it showed when the drag began.
  const { shown: tasks, hold, release } = useHeldDuringDrag(tasksRead.data?.data ?? NO_TASKS);
  const tasksById = useMemo(() => Object.fromEntries(tasks.map((task) => [task.id, task])), [tasks]);
  useLayoutEffect(() => setColumns((current) => syncColumns(current, tasks)), [tasks]);

  if (review.data?.data) return <Navigate to={`/calendar/${day}`} replace />;

  const toggle = async (id: string, completed: boolean) => {
    setSavingToggles((n) => n + 1);
    try {
      await toggleDayTask(client, day, id, completed);
    } finally {
      setSavingToggles((n) => n - 1);
    }
  };
  const onToggle = (id: string, completed: boolean) => void toggle(id, completed);
  const done = tasks.filter(isDone);
  const open = tasks.filter((task) => !isDone(task));
  const showBoard = boardDay && open.length > 0;
  const tasksState = listState(tasksRead);

  return (
    <main data-page="review" className="mx-auto flex w-full max-w-4xl flex-col gap-6 p-6">
      <header className="flex items-center gap-3">
        <Link to={`/calendar/${day}`} aria-label="Back to the day" className="rounded-lg p-2 transition-colors hover:bg-accent-foreground/10">
          <ArrowLeft size={20} aria-hidden="true" />
        </Link>
        <div className="flex flex-col">
          <h1 className="text-2xl font-bold">End of Day Review</h1>
          <p className="text-foreground/60">{dayjs(day).format('MMMM D, YYYY')}</p>
        </div>
      </header>

      {tasksState === 'failed' ? (
        <ReadFailure what="Tasks" error={tasksRead.error} />
      ) : tasksState === 'loading' ? (
        <TaskListSkeleton count={4} />
      ) : (
        <>
          {done.length > 0 && (
            <ReviewTaskList name="Completed" tasks={done} onToggle={onToggle} disabled={finishing} />
          )}
          {showBoard ? (
            <TransferBoard
              tasksById={tasksById}
              columns={columns}
              onColumnsChange={setColumns}
              onToggle={onToggle}
              disabled={finishing}
              onDragging={(dragging) => (dragging ? hold() : release())}
            />
          ) : (
            <ReviewTaskList name="Incomplete" tasks={open} onToggle={onToggle} disabled={finishing} />
          )}
          {tasks.length === 0 && (
            <div className="rounded-xl border border-dashed border-foreground/15 p-6 text-center text-foreground/60">No tasks for this day.</div>
          )}
        </>
      )}

      <section className="flex flex-col gap-3 rounded-xl border border-foreground/10 p-4">
        <label htmlFor="review-note" className="font-medium">
          Reflection (optional)
        </label>
        <textarea
          id="review-note"
          rows={3}
          value={note}
          onChange={(event) => setNote(event.target.value)}
          placeholder="How did the day go? Any thoughts?"
          className="resize-none rounded-md border border-foreground/20 bg-transparent p-2 outline-none focus:border-accent"
        />
        <div className="flex justify-end">
          <Button onClick={() => setConfirming(true)} className="flex items-center gap-2 px-4 py-2">
            <Lock size={16} aria-hidden="true" />
            Lock & Finish Day
          </Button>
        </div>
      </section>

      <ReviewFinishDialog
        open={confirming}
        onClose={() => setConfirming(false)}
        onConfirm={() => void finish(showBoard ? columns.tomorrow : [], note)}
        buttonState={buttonState}
        busy={savingToggles > 0 || finishing}
        finishing={finishing}
      />
    </main>
  );
}
