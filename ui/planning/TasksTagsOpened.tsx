// One expand flag per task list: all link pills of a list open and close together.
import { createContext, useContext, useState, type ReactNode } from 'react';

interface TasksTagsOpened {
  isTasksTagsOpened: boolean;
  setIsTasksTagsOpened: (value: boolean | ((was: boolean) => boolean)) => void;
}

const OUTSIDE: TasksTagsOpened = { isTasksTagsOpened: false, setIsTasksTagsOpened: () => {} };
const TasksTagsOpenedContext = createContext<TasksTagsOpened>(OUTSIDE);

export function TasksTagsOpenedProvider({ children }: { children: ReactNode }) {
  const [isTasksTagsOpened, setIsTasksTagsOpened] = useState(false);
  return <TasksTagsOpenedContext value={{ isTasksTagsOpened, setIsTasksTagsOpened }}>{children}</TasksTagsOpenedContext>;
}

export function useTasksTagsOpened(): TasksTagsOpened {
  return useContext(TasksTagsOpenedContext);
}
