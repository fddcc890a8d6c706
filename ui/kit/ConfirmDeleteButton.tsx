import { Trash2 } from 'lucide-react';
import { useEffect, useRef, useState, type MouseEvent } from 'react';

export const CONFIRM_WINDOW_MS = 3000;

export interface ConfirmDeleteButtonProps {
  onDelete: () => unknown;
  label?: string;
  confirmLabel?: string;
  deletingLabel?: string;
  disabled?: boolean;
  size?: 'small' | 'medium';
}

/** Deletes on the second click within three seconds of the first. */
export function ConfirmDeleteButton({
  onDelete,
  label = 'Remove',
  confirmLabel = 'Confirm?',
  deletingLabel = 'Deleting…',
  disabled = false,
  size = 'medium',
}: ConfirmDeleteButtonProps) {
  const [armed, setArmed] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const busy = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(timer.current);
    };
  }, []);

  const onClick = async (event: MouseEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    if (busy.current) return;
    if (!armed) {
      setArmed(true);
      timer.current = setTimeout(() => setArmed(false), CONFIRM_WINDOW_MS);
      return;
    }
    clearTimeout(timer.current);
    busy.current = true;
    setDeleting(true);
    try {
      await onDelete();
    } catch (error) {
      // A failed deletion leaves the record; the button returns to its normal state.
      console.error('Delete failed', error);
    } finally {
      busy.current = false;
      if (mounted.current) {
        setDeleting(false);
        setArmed(false);
      }
    }
  };

  const small = size === 'small';
  const text = deleting ? deletingLabel : armed ? confirmLabel : label;
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled || deleting}
      data-armed={armed || undefined}
      className={`inline-flex items-center gap-1 rounded-[5px] transition-colors hover:bg-red-500/10 disabled:cursor-not-allowed disabled:opacity-50 ${
        armed ? 'text-red-500' : 'text-foreground/40'
      } ${small ? 'p-1.5 text-xs' : 'px-2 py-1 text-sm'}`}
    >
      <Trash2 size={small ? 13 : 14} aria-hidden="true" />
      {text}
    </button>
  );
}
