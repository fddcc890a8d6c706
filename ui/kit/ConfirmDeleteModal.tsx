import { Button } from './Button';
import { Modal } from './Modal';
import { BUTTON_BASE } from './StatusButton';

/** Starts the confirmed work without waiting for it; its failure goes to the console. */
function confirm(onConfirm: () => unknown): void {
  try {
    const result = onConfirm();
    if (result instanceof Promise) result.catch((error: unknown) => console.error('Delete failed', error));
  } catch (error) {
    console.error('Delete failed', error);
  }
}

export interface ConfirmDeleteModalProps {
  isOpen: boolean;
  onClose: () => void;
  onConfirm: () => unknown;
  title?: string;
  description?: string;
}

export function ConfirmDeleteModal({
  isOpen,
  onClose,
  onConfirm,
  title = 'Delete Item',
  description = 'Are you sure you want to delete this? This action cannot be undone.',
}: ConfirmDeleteModalProps) {
  return (
    <Modal open={isOpen} onClose={onClose}>
      <div className="flex flex-col gap-3 p-4">
        <h2 className="text-xl font-bold">{title}</h2>
        <p className="text-sm text-foreground/60">{description}</p>
        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <button
            type="button"
            className={`${BUTTON_BASE} bg-red-600 text-white hover:bg-red-700`}
            onClick={() => {
              confirm(onConfirm);
              onClose();
            }}
          >
            Delete
          </button>
        </div>
      </div>
    </Modal>
  );
}
