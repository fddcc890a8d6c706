// The frame of the goals, projects and clients pages: a bold title, then the list
// column and, 5rem to its right, the column of the add form.
import type { ReactNode } from 'react';

export interface RecordPageProps {
  page: string;
  title: string;
  list: ReactNode;
  form: ReactNode;
}

export function RecordPage({ page, title, list, form }: RecordPageProps) {
  return (
    <main data-page={page} className="flex flex-col gap-6 p-6">
      <h1 className="text-3xl font-bold">{title}</h1>
      <div className="flex flex-col gap-10 lg:flex-row lg:items-start lg:gap-20">
        <div className="flex max-w-2xl min-w-0 flex-1 flex-col gap-4">{list}</div>
        <div className="w-full shrink-0 lg:w-[32rem]">{form}</div>
      </div>
    </main>
  );
}

/**
 * Cards skip layout and paint while off screen, so a list of a thousand records
 * costs about what the visible part does; the size holds the scroll height.
 */
export const OFFSCREEN_CARD = '[content-visibility:auto] [contain-intrinsic-size:auto_6rem]';
