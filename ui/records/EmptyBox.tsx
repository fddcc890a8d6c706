// The box a list shows in place of its cards when it has none.
import type { ReactNode } from 'react';

export interface EmptyBoxProps {
  title: string;
  hint?: string;
  icon?: ReactNode;
}

export function EmptyBox({ title, hint, icon }: EmptyBoxProps) {
  return (
    <div data-empty="" className="flex flex-col items-center gap-1 rounded-lg border border-dashed border-foreground/20 p-6 text-center">
      {icon !== undefined && <span className="mb-1 text-foreground/40">{icon}</span>}
      <p className="font-medium text-foreground/70">{title}</p>
      {hint !== undefined && <p className="text-sm text-foreground/50">{hint}</p>}
    </div>
  );
}
