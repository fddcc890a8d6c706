// @vitest-environment jsdom
// Edit dialogs held beside the page: a re-read that moves a card to another list or
// takes it off the page leaves its open dialog open, with what was typed in it.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { HeldDialogs, useHeldDialog, type HeldDialogView } from './HeldDialogs';
import { Modal } from './Modal';

afterEach(cleanup);

// Its text lives outside the modal (which draws nothing while closed), as a form does.
function Dialog({ title, open, close, cardShown }: HeldDialogView & { title: string }) {
  const [text, setText] = useState('');
  return (
    <Modal open={open} onClose={close}>
      <h2>{title}</h2>
      <input aria-label="Note" value={text} onChange={(event) => setText(event.target.value)} />
      <p>{cardShown ? 'card shown' : 'card gone'}</p>
    </Modal>
  );
}

function Card({ id, title, keep = false }: { id: string; title: string; keep?: boolean }) {
  const dialog = useHeldDialog(`note:${id}`, (view) => <Dialog title={title} {...view} />, { keep });
  return (
    <button type="button" onClick={dialog.show}>
      {title}
    </button>
  );
}

/** Two sections of cards, as the goals page splits open and completed goals. */
function Page({ open, done, keep }: { open: string[]; done: string[]; keep?: boolean }) {
  return (
    <HeldDialogs>
      <section aria-label="Open">
        {open.map((title) => (
          <Card key={title} id={title} title={title} keep={keep} />
        ))}
      </section>
      <section aria-label="Done">
        {done.map((title) => (
          <Card key={title} id={title} title={`${title} (done)`} keep={keep} />
        ))}
      </section>
    </HeldDialogs>
  );
}

const note = () => within(screen.getByRole('dialog')).getByLabelText('Note') as HTMLInputElement;
const type = (text: string) => fireEvent.change(note(), { target: { value: text } });

describe('HeldDialogs', () => {
  it('keeps an open dialog with its text while its card moves to another section and leaves the page; closed, it goes', () => {
    const { rerender } = render(<Page open={['Write']} done={[]} />);
    fireEvent.click(screen.getByRole('button', { name: 'Write' }));
    type('typed here');

    // Moved to the other section: the card there draws the dialog now.
    rerender(<Page open={[]} done={['Write']} />);
    expect(within(screen.getByRole('dialog')).getByText('Write (done)')).toBeTruthy();
    expect(note().value).toBe('typed here');
    expect(screen.getByText('card shown')).toBeTruthy();

    // Off the page: the dialog stays, with the last content its card gave.
    rerender(<Page open={[]} done={[]} />);
    expect(note().value).toBe('typed here');
    expect(screen.getByText('card gone')).toBeTruthy();

    act(() => void fireEvent.keyDown(document.body, { key: 'Escape' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    rerender(<Page open={['Write']} done={[]} />);
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Write' }));
    expect(note().value).toBe('');
  });

  it('a kept dialog keeps its text between openings while its card is shown, and starts afresh once the card has gone', () => {
    const { rerender } = render(<Page open={['Write']} done={[]} keep />);
    fireEvent.click(screen.getByRole('button', { name: 'Write' }));
    type('kept');
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Write' }));
    expect(note().value).toBe('kept');
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));

    rerender(<Page open={[]} done={[]} keep />);
    rerender(<Page open={['Write']} done={[]} keep />);
    fireEvent.click(screen.getByRole('button', { name: 'Write' }));
    expect(note().value).toBe('');
  });
});
