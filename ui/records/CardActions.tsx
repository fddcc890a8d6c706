// The edit and delete buttons at the right of a goal or project card, with the
// card's edit dialog and its delete confirmation. The edit dialog is held beside the
// page (HeldDialogs), so a re-read that moves the card to another section or takes it
// off the list leaves the dialog open.
import { Pencil, Trash2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { ConfirmDeleteModal, Modal, useHeldDialog } from '../kit';

export interface CardActionsProps {
  /** "goal" or "project": names the buttons and the confirmation's title. */
  noun: string;
  /** The record's id: with `noun`, it names the edit dialog held for the record. */
  id: string;
  /** The record's title as the confirmation quotes it. */
  title: string;
  /**
   * The edit form; it calls `close` after a successful save. `cardShown` is false once a
   * re-read took the card off the page while the dialog stayed open.
   */
  editForm: (close: () => void, cardShown: boolean) => ReactNode;
  onDelete: () => void;
  editDisabled?: boolean;
  /** Buttons side by side, or one above the other. */
  stacked?: boolean;
}

const ICON_BUTTON =
  'rounded-md p-1.5 text-foreground/60 transition-colors hover:bg-foreground/10 hover:text-foreground disabled:cursor-not-allowed disabled:opacity-30 disabled:hover:bg-transparent';

const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

export function CardActions({ noun, id, title, editForm, onDelete, editDisabled = false, stacked = false }: CardActionsProps) {
  const edit = useHeldDialog(`${noun}:${id}`, ({ open, close, cardShown }) => (
    <Modal open={open} onClose={close}>
      {editForm(close, cardShown)}
    </Modal>
  ));
  const [confirming, setConfirming] = useState(false);
  return (
    <>
      <div className={`flex shrink-0 gap-1 ${stacked ? 'flex-col' : ''}`}>
        <button type="button" aria-label={`Edit ${noun}`} disabled={editDisabled} onClick={edit.show} className={ICON_BUTTON}>
          <Pencil size={16} aria-hidden="true" />
        </button>
        <button type="button" aria-label={`Delete ${noun}`} onClick={() => setConfirming(true)} className={ICON_BUTTON}>
          <Trash2 size={16} aria-hidden="true" />
        </button>
      </div>
      <ConfirmDeleteModal
        isOpen={confirming}
        onClose={() => setConfirming(false)}
        onConfirm={onDelete}
        title={`Delete ${capitalised(noun)}`}
        description={`Are you sure you want to delete "${title}"? This action cannot be undone.`}
      />
    </>
  );
}
