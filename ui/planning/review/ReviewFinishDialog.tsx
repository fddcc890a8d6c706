// The confirmation before a day is locked. While the day is being locked the
// dialog stays: Escape, the backdrop and the close mark do nothing.
import { Button, Modal, StatusButton, type ButtonState } from '../../kit';

export interface ReviewFinishDialogProps {
  open: boolean;
  onClose: () => void;
  onConfirm: () => void;
  buttonState: ButtonState;
  /** A completion change is being saved, or the day is being locked. */
  busy: boolean;
  /** The day is being locked, or has been. */
  finishing: boolean;
}

export function ReviewFinishDialog({ open, onClose, onConfirm, buttonState, busy, finishing }: ReviewFinishDialogProps) {
  return (
    <Modal open={open} onClose={() => !finishing && onClose()}>
      <div data-finish-dialog="" className="flex flex-col gap-4 p-6">
        <h2 className="text-xl font-semibold">Finalize this day?</h2>
        <p className="text-foreground/70">
          Once locked, you won't be able to add, edit, or delete tasks for this day. Incomplete tasks that haven't been transferred will remain as-is.
        </p>
        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <StatusButton type="button" text="Mark Day as Completed" buttonState={buttonState} onClick={onConfirm} disabled={busy} />
        </div>
      </div>
    </Modal>
  );
}
