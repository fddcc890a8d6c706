// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { DatePickerField } from './DatePickerField';
import { MonthCalendar } from './MonthCalendar';
import { renderInForm } from './testForm';

const originalZone = process.env.TZ;

// Node re-reads the zone when TZ is assigned, so each case runs in its own zone.
function inZone(zone: string, now: string) {
  process.env.TZ = zone;
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(now));
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  process.env.TZ = originalZone;
});
afterAll(() => {
  process.env.TZ = originalZone;
});

const panel = () => screen.getByRole('dialog');
const dayCells = () => [...panel().querySelectorAll('[data-day]')];
const selectedDays = () => dayCells().filter((b) => b.getAttribute('aria-pressed') === 'true').map((b) => b.getAttribute('data-day'));

describe('DatePickerField stores a picked day as its key and Today as local midnight', () => {
  it.each([
    { zone: 'UTC', now: '2026-06-15T10:00:00Z', midnight: '2026-06-15T00:00:00.000Z', today: '2026-06-15', shown: 'Jun 15, 2026', picked: '2026-06-20', pickedShown: 'Jun 20, 2026' },
    // Spring forward at 02:00: midnight still at +01:00.
    { zone: 'Europe/Berlin', now: '2026-03-29T12:00:00Z', midnight: '2026-03-28T23:00:00.000Z', today: '2026-03-29', shown: 'Mar 29, 2026', picked: '2026-03-20', pickedShown: 'Mar 20, 2026' },
    // Fall back at 02:00: midnight still at -04:00.
    { zone: 'America/New_York', now: '2026-11-01T12:00:00Z', midnight: '2026-11-01T04:00:00.000Z', today: '2026-11-01', shown: 'Nov 1, 2026', picked: '2026-11-20', pickedShown: 'Nov 20, 2026' },
    // Midnight does not exist: the day starts at 01:00 -03:00.
    { zone: 'America/Santiago', now: '2026-09-06T12:00:00Z', midnight: '2026-09-06T04:00:00.000Z', today: '2026-09-06', shown: 'Sep 6, 2026', picked: '2026-09-20', pickedShown: 'Sep 20, 2026' },
    // Fourteen hours ahead: already the next day.
    { zone: 'Pacific/Kiritimati', now: '2026-06-15T12:00:00Z', midnight: '2026-06-15T10:00:00.000Z', today: '2026-06-16', shown: 'Jun 16, 2026', picked: '2026-06-20', pickedShown: 'Jun 20, 2026' },
  ])('in $zone', async ({ zone, now, midnight, today, shown, picked, pickedShown }) => {
    inZone(zone, now);
    const { form } = renderInForm(<DatePickerField label="Due Date" name="date" />, { date: '' });
    const trigger = screen.getByRole('button', { name: 'Due Date' });
    expect(trigger.textContent).toBe('Select date...');

    fireEvent.click(trigger);
    await act(async () => void fireEvent.click(within(panel()).getByRole('button', { name: 'Today' })));
    expect(form().getValues('date')).toBe(midnight);
    expect(trigger.textContent).toBe(shown);
    expect(screen.queryByRole('dialog')).toBeNull();

    // The midnight text opens on its own day, selected.
    fireEvent.click(trigger);
    expect(selectedDays()).toEqual([today]);
    await act(async () => void fireEvent.click(within(panel()).getByRole('button', { name: '20' })));
    expect(form().getValues('date')).toBe(picked);
    expect(trigger.textContent).toBe(pickedShown);
  });
});

describe('MonthCalendar', () => {
  function renderMonth(value: string, disablePast = false) {
    const onChange = vi.fn();
    const view = render(<MonthCalendar value={value} onChange={onChange} disablePast={disablePast} />);
    const cells = () => [...view.container.querySelectorAll('[data-day]')] as HTMLButtonElement[];
    return { onChange, cells, empty: () => view.container.querySelectorAll('[data-empty]').length };
  }

  it.each([
    { value: '2026-02-10', title: 'February 2026', empty: 6, days: 28 }, // begins on a Sunday
    { value: '2026-06-10', title: 'June 2026', empty: 0, days: 30 }, // begins on a Monday
    { value: '2028-02-10', title: 'February 2028', empty: 1, days: 29 }, // leap year
  ])('$title: $empty empty cells, $days days', ({ value, title, empty, days }) => {
    const month = renderMonth(value);
    expect(screen.getByText(title)).toBeTruthy();
    expect(month.empty()).toBe(empty);
    expect(month.cells()).toHaveLength(days);
  });

  it('with past days disabled: yesterday off, today on, the month before all off, the month after all on', () => {
    inZone('Europe/Berlin', '2026-06-15T10:00:00Z');
    const month = renderMonth('', true);
    const byDay = (key: string) => month.cells().find((c) => c.dataset.day === key) as HTMLButtonElement;
    expect([byDay('2026-06-14').disabled, byDay('2026-06-15').disabled]).toEqual([true, false]);
    fireEvent.click(byDay('2026-06-14'));
    expect(month.onChange).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Previous month' }));
    expect(month.cells().every((c) => c.disabled)).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Next month' }));
    fireEvent.click(screen.getByRole('button', { name: 'Next month' }));
    expect(month.cells().some((c) => c.disabled)).toBe(false);
    fireEvent.click(byDay('2026-07-01'));
    expect(month.onChange).toHaveBeenCalledWith('2026-07-01');
  });

  it('a value that is no date shows the invalid text and a calendar without days; Today still gives a date', async () => {
    inZone('UTC', '2026-06-15T10:00:00Z');
    const { form } = renderInForm(<DatePickerField label="Deadline" name="deadline" />, { deadline: 'someday' });
    const trigger = screen.getByRole('button', { name: 'Deadline' });
    expect(trigger.textContent).toBe('Invalid Date');
    fireEvent.click(trigger);
    expect(dayCells()).toHaveLength(0);
    fireEvent.click(within(panel()).getByRole('button', { name: 'Next month' }));
    expect(dayCells()).toHaveLength(0);
    await act(async () => void fireEvent.click(within(panel()).getByRole('button', { name: 'Today' })));
    expect(form().getValues('deadline')).toBe('2026-06-15T00:00:00.000Z');
  });
});
