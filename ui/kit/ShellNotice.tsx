// Notices at the bottom of the window (a change not saved, a pull still owed): one
// column that holds them all, so two at once stand one above the other instead of one
// covering the other, and the look they share.
import { CircleAlert, X } from 'lucide-react';
import type { ReactNode } from 'react';

/** The column at the bottom of the window, in the middle; clicks pass between its notices. */
export function ShellNotices({ children }: { children: ReactNode }) {
  return (
    <div className="pointer-events-none fixed inset-x-4 bottom-4 z-[70] flex flex-col items-center gap-2">
      {children}
    </div>
  );
}

export interface ShellNoticeProps {
  /** "alert" for a failure (red edge and mark), "status" for work going on. */
  role: 'alert' | 'status';
  /** Replaces the failure mark, e.g. a spinner. */
  icon?: ReactNode;
  /** Shows the "Dismiss" button. */
  onDismiss?: () => void;
  /** A button that goes on from the notice, after its text. */
  action?: ReactNode;
  /** Attributes that name the notice for its callers and tests. */
  data?: Record<`data-${string}`, string>;
  children: ReactNode;
}

export function ShellNotice({ role, icon, onDismiss, action, data, children }: ShellNoticeProps) {
  const edge = role === 'alert' ? 'border-red-500/50' : 'border-foreground/20';
  return (
    <div
      role={role}
      {...data}
      className={`pointer-events-auto flex max-w-3xl items-center gap-3 rounded-xl border bg-background py-2 pl-4 text-sm text-foreground shadow-xl ${edge} ${onDismiss ? 'pr-2' : 'pr-4'}`}
    >
      {icon ?? <CircleAlert size={18} aria-hidden="true" className="shrink-0 text-red-500" />}
      <span>{children}</span>
      {action}
      {onDismiss && (
        <button
          type="button"
          aria-label="Dismiss"
          onClick={onDismiss}
          className="rounded-md p-1 text-foreground/60 transition-colors hover:bg-accent-foreground/10 hover:text-foreground"
        >
          <X size={16} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
