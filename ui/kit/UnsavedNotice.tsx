// Tells the user that a change the page had shown as done was not stored. It stays
// until dismissed; a further failure announces it again.
import { CircleAlert, X } from 'lucide-react';
import { dismissUnsaved, useUnsavedCount } from './unsavedChanges';

export function UnsavedNotice() {
  const told = useUnsavedCount();
  if (told === 0) return null;
  return (
    <div
      key={told}
      role="alert"
      className="fixed bottom-4 left-1/2 z-[70] flex max-w-[calc(100vw-2rem)] -translate-x-1/2 items-center gap-3 rounded-xl border border-red-500/50 bg-background py-2 pr-2 pl-4 text-sm text-foreground shadow-xl"
    >
      <CircleAlert size={18} aria-hidden="true" className="shrink-0 text-red-500" />
      <span>The change was not saved.</span>
      <button
        type="button"
        aria-label="Dismiss"
        onClick={dismissUnsaved}
        className="rounded-md p-1 text-foreground/60 transition-colors hover:bg-accent-foreground/10 hover:text-foreground"
      >
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
