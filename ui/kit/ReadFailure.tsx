// What a list shows in place of its records when reading them failed: that they
// could not be loaded, and the failure's own message. Every list says it the same
// way, so a failed read is never taken for a list with nothing in it.
import { CircleAlert } from 'lucide-react';

export interface ReadFailureProps {
  /** What the list holds, as the sentence's subject: "Tasks", "Goals and projects", … */
  what: string;
  /** The read's failure. */
  error: unknown;
}

/** The failure's message: an error's own message, or the text a host command failed with. */
export function failureText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function ReadFailure({ what, error }: ReadFailureProps) {
  return (
    <div
      role="alert"
      data-read-failure=""
      className="flex flex-col items-center gap-1 rounded-lg border border-dashed border-red-500/50 bg-red-500/5 p-6 text-center"
    >
      <CircleAlert size={24} aria-hidden="true" className="mb-1 text-red-500" />
      <p className="font-medium text-foreground/80">{`${what} could not be loaded.`}</p>
      <p className="text-sm break-words text-foreground/60">{failureText(error)}</p>
    </div>
  );
}
