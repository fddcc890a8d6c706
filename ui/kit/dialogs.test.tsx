// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DatePickerField } from './DatePickerField';
import { Modal } from './Modal';
import { SelectField } from './SelectField';
import { renderInForm } from './testForm';

afterEach(cleanup);

const escape = () => act(() => void fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' }));

describe('Modal', () => {
  it('one Escape closes every open dialog; clicks close only on the backdrop', () => {
    const first = vi.fn();
    const second = vi.fn();
    render(
      <>
        <Modal open onClose={first}>
          <p>first</p>
        </Modal>
        <Modal open onClose={second}>
          <p>second</p>
        </Modal>
        <Modal onClose={() => {}}>
          <p>closed</p>
        </Modal>
      </>,
    );
    expect(screen.queryByText('closed')).toBeNull();
    // Each open dialog hides what lies outside it from assistive technology.
    const dialogs = screen.getAllByRole('dialog', { hidden: true });
    expect(dialogs.map((d) => d.getAttribute('aria-modal'))).toEqual(['true', 'true']);
    fireEvent.click(screen.getByText('first'));
    expect(first).not.toHaveBeenCalled();
    fireEvent.click(dialogs[0]?.querySelector('[data-backdrop]') as Element);
    expect(first).toHaveBeenCalledTimes(1);
    escape();
    expect(first).toHaveBeenCalledTimes(2);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it('takes the focus when it opens, and gives it back to the control that opened it when it closes', async () => {
    function Opener() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOpen(true)}>
            Open
          </button>
          <Modal open={open} onClose={() => setOpen(false)}>
            <input aria-label="Name" />
            <button type="button" onClick={() => setOpen(false)}>
              Done
            </button>
          </Modal>
        </>
      );
    }
    render(<Opener />);
    const opener = screen.getByRole('button', { name: 'Open' });
    for (const close of [() => fireEvent.click(screen.getByRole('button', { name: 'Done' })), escape, () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))]) {
      act(() => opener.focus());
      fireEvent.click(opener);
      // Its first control, ahead of the close mark.
      await waitFor(() => expect(document.activeElement).toBe(screen.getByLabelText('Name')));
      close();
      await waitFor(() => expect(document.activeElement).toBe(opener));
      expect(screen.queryByRole('dialog')).toBeNull();
    }
  });

  it('leaves the first Escape to an open date panel, and an open select list does not take it', () => {
    function Dialog() {
      const [open, setOpen] = useState(true);
      return (
        <Modal open={open} onClose={() => setOpen(false)}>
          <DatePickerField label="Due Date" name="date" />
          <SelectField name="type" label="Type" options={[{ label: 'Client', value: 'client' }]} />
        </Modal>
      );
    }
    renderInForm(<Dialog />);
    fireEvent.click(screen.getByRole('button', { name: 'Due Date' }));
    expect(screen.getAllByRole('dialog')).toHaveLength(2);
    escape();
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: 'Type' }));
    expect(screen.getByRole('listbox')).toBeTruthy();
    escape();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});
