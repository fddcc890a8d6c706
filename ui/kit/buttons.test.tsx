// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDeleteButton } from './ConfirmDeleteButton';
import { ConfirmDeleteModal } from './ConfirmDeleteModal';
import { BUTTON_STATE, StatusButton, type ButtonState } from './StatusButton';
import { useDebouncedValue } from './useDebouncedValue';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('StatusButton', () => {
  it.each<[ButtonState, string]>([
    [BUTTON_STATE.DEFAULT, 'Save goal'],
    [BUTTON_STATE.LOADING, 'Loading...'],
    [BUTTON_STATE.SUCCESS, 'Success!'],
    [BUTTON_STATE.ERROR, 'Error!'],
  ])('in %s shows %s', (buttonState, label) => {
    render(<StatusButton buttonState={buttonState} text="Save goal" />);
    const button = screen.getByRole('button');
    expect(button.textContent).toBe(label);
    expect(button.getAttribute('type')).toBe('submit');
  });
});

describe('ConfirmDeleteButton', () => {
  it('disarms after three seconds without deleting', () => {
    const onDelete = vi.fn();
    render(<ConfirmDeleteButton onDelete={onDelete} />);
    const button = screen.getByRole('button');
    fireEvent.click(button);
    expect(button.textContent).toBe('Confirm?');
    act(() => vi.advanceTimersByTime(2999));
    expect(button.textContent).toBe('Confirm?');
    act(() => vi.advanceTimersByTime(1));
    expect(button.textContent).toBe('Remove');
    expect(onDelete).not.toHaveBeenCalled();
  });

  it('deletes once on a second click, shows the deleting label until done, and keeps the click from the row', async () => {
    let finish = () => {};
    const onDelete = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const onRowClick = vi.fn();
    render(
      <div onClick={onRowClick}>
        <ConfirmDeleteButton onDelete={onDelete} label="" confirmLabel="Sure?" size="small" />
      </div>,
    );
    const button = screen.getByRole('button');
    expect(button.textContent).toBe('');
    expect(button.querySelector('svg')).not.toBeNull();
    fireEvent.click(button);
    expect(button.textContent).toBe('Sure?');
    fireEvent.click(button);
    expect(onDelete).toHaveBeenCalledTimes(1);
    expect(button.textContent).toBe('Deleting…');
    expect((button as HTMLButtonElement).disabled).toBe(true);
    await act(async () => finish());
    expect(button.textContent).toBe('');
    expect((button as HTMLButtonElement).disabled).toBe(false);
    expect(onRowClick).not.toHaveBeenCalled();
  });

  it('returns to its normal state when the deletion fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const onDelete = vi.fn(() => Promise.reject(new Error('refused')));
    render(<ConfirmDeleteButton onDelete={onDelete} label="Remove Client" />);
    const button = screen.getByRole('button');
    fireEvent.click(button);
    await act(async () => fireEvent.click(button));
    expect(onDelete).toHaveBeenCalledTimes(1);
    expect(button.textContent).toBe('Remove Client');
    expect((button as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('ConfirmDeleteModal', () => {
  it('closes at once on Delete while the deletion still runs', () => {
    const onConfirm = vi.fn(() => new Promise(() => {}));
    const onClose = vi.fn();
    render(<ConfirmDeleteModal isOpen onClose={onClose} onConfirm={onConfirm} title="Delete Goal" />);
    expect(screen.getByRole('heading').textContent).toBe('Delete Goal');
    expect(screen.getByText('Are you sure you want to delete this? This action cannot be undone.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onConfirm.mock.invocationCallOrder[0]).toBeLessThan(onClose.mock.invocationCallOrder[0] ?? 0);
  });
});

describe('useDebouncedValue', () => {
  it('keeps the old value while typing every 200 ms, then takes the last 500 ms after it', () => {
    const { result, rerender } = renderHook(({ value }) => useDebouncedValue(value, 500), { initialProps: { value: '' } });
    for (const text of ['p', 'pl', 'pla', 'plan']) {
      rerender({ value: text });
      act(() => vi.advanceTimersByTime(200));
      expect(result.current).toBe('');
    }
    act(() => vi.advanceTimersByTime(299));
    expect(result.current).toBe('');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toBe('plan');
  });
});
