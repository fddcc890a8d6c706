// Said in an edit dialog whose record was deleted elsewhere (by the assistant, or in
// another window) while the dialog was open: the dialog stays, with what was typed,
// but there is nothing left to save it to.
import { CircleAlert } from 'lucide-react';

export const REMOVED_TEXT = 'This was deleted elsewhere, so it can no longer be saved. What you typed stays here until you close this dialog.';

export function RemovedNotice() {
  return (
    <p
      role="alert"
      data-removed-notice=""
      className="flex items-start gap-2 rounded-lg border border-red-500/50 bg-red-500/10 px-3 py-2 text-sm text-foreground"
    >
      <CircleAlert size={16} aria-hidden="true" className="mt-0.5 shrink-0 text-red-500" />
      <span>{REMOVED_TEXT}</span>
    </p>
  );
}
