// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, expect, it } from 'vitest';
import { GroupedSelect, type GroupedSelectGroup } from './GroupedSelect';

afterEach(cleanup);

const groups: GroupedSelectGroup[] = [
  { options: [{ value: '', label: 'None' }] },
  { label: 'Fruit', options: [{ value: 'f1', label: 'Apple', color: '#ef4444' }, { value: 'f2', label: 'Pear' }] },
  { label: 'Empty', options: [] },
];

function Harness({ initial }: { initial: string }) {
  const [value, setValue] = useState(initial);
  return (
    <div>
      <span data-testid="outside">{value}</span>
      <GroupedSelect value={value} onChange={setValue} groups={groups} fallbackLabel="None" />
    </div>
  );
}

it.each([
  { value: 'f2', shown: 'Pear', dimmed: false },
  { value: 'gone', shown: 'None', dimmed: false },
  { value: '', shown: 'None', dimmed: true },
])('with the value "$value" shows "$shown"', ({ value, shown, dimmed }) => {
  render(<Harness initial={value} />);
  const label = screen.getByRole('button').querySelector('span') as HTMLElement;
  expect(label.textContent).toBe(shown);
  expect(label.className.includes('text-foreground/60')).toBe(dimmed);
});

it('lists groups under headers with colour dots, skips empty groups, chooses and closes', () => {
  render(<Harness initial="" />);
  fireEvent.click(screen.getByRole('button'));
  const list = screen.getByRole('listbox');
  expect(within(list).getAllByRole('group').map((g) => g.textContent)).toEqual(['None', 'FruitApplePear']);
  const apple = within(list).getByRole('option', { name: 'Apple' });
  expect((apple.querySelector('[aria-hidden]') as HTMLElement).style.background).toBe('rgb(239, 68, 68)');
  expect(within(list).getByRole('option', { name: 'Pear' }).querySelector('[aria-hidden]')).toBeNull();
  fireEvent.click(apple);
  expect(screen.queryByRole('listbox')).toBeNull();
  expect(screen.getByTestId('outside').textContent).toBe('f1');
  fireEvent.click(screen.getByRole('button', { name: 'Apple' }));
  expect(screen.getByRole('option', { name: 'Apple' }).getAttribute('aria-selected')).toBe('true');
  fireEvent.mouseDown(screen.getByTestId('outside'));
  expect(screen.queryByRole('listbox')).toBeNull();
});
