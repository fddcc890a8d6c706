// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Target } from 'lucide-react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FilterDropdown } from './FilterDropdown';
import { TagChip } from './TagChip';

afterEach(cleanup);

describe('FilterDropdown', () => {
  const goals = [
    { id: 'g1', title: 'Ship the beta', color: '#22c55e' },
    { id: 'g2', title: 'Write the book', color: '#3b82f6' },
    { id: 'g3', title: 'Run a marathon', color: 'url(https://example.invalid/x.png)' },
  ];

  function Harness() {
    const [selected, setSelected] = useState<string[]>([]);
    return (
      <FilterDropdown
        label="Goals"
        icon={<Target />}
        items={goals}
        selectedIds={selected}
        getId={(g) => g.id}
        getName={(g) => g.title}
        getColor={(g) => g.color}
        onToggle={(id) => setSelected((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]))}
        onClear={() => setSelected([])}
      />
    );
  }

  it('counts the caller\'s selection, stays open while choosing, and clears', () => {
    render(<Harness />);
    const trigger = screen.getByRole('button', { name: 'Filter by Goals' });
    fireEvent.click(trigger);
    expect(screen.getByText('Filter by goals')).toBeTruthy();
    expect(document.querySelector('[data-count]')).toBeNull();
    expect(screen.queryByRole('button', { name: /Clear/ })).toBeNull();

    fireEvent.click(screen.getByRole('option', { name: 'Ship the beta' }));
    fireEvent.click(screen.getByRole('option', { name: 'Run a marathon' }));
    expect(screen.getByRole('listbox')).toBeTruthy();
    expect(screen.getAllByRole('option').map((o) => o.getAttribute('aria-selected'))).toEqual(['true', 'false', 'true']);
    expect(document.querySelector('[data-count]')?.textContent).toBe('2');
    // A colour that would load an address is drawn in the default colour.
    const dot = screen.getByRole('option', { name: 'Run a marathon' }).querySelector('span') as HTMLElement;
    expect(dot.style.backgroundColor).toBe('rgb(125, 211, 252)');

    fireEvent.click(screen.getByRole('button', { name: 'Clear (2)' }));
    expect(screen.getAllByRole('option').every((o) => o.getAttribute('aria-selected') === 'false')).toBe(true);
    expect(screen.getByRole('listbox')).toBeTruthy();
  });
});

describe('TagChip', () => {
  it.each([
    { color: '#3b82f6', disabled: false, border: '1px solid #3b82f6', background: '#3b82f640' },
    { color: '#3b82f6', disabled: true, border: '1px solid rgba(255, 255, 255, 0.1)', background: 'rgba(255, 255, 255, 0.1)' },
    // Only "#rrggbb" takes the suffix: other colours draw the border alone.
    { color: '#38f', disabled: false, border: '1px solid #38f', background: '' },
    { color: 'tomato', disabled: false, border: '1px solid tomato', background: '' },
    // Anything that is no colour, or would load an address, is drawn in the default colour.
    { color: 'url(https://example.invalid/track.png)', disabled: false, border: '1px solid #7dd3fc', background: '' },
    { color: 'red; position: fixed', disabled: false, border: '1px solid #7dd3fc', background: '' },
  ])('$color (disabled: $disabled)', ({ color, disabled, border, background }) => {
    render(<TagChip color={color} text="Design" disabled={disabled} />);
    const chip = screen.getByText('Design');
    const style = chip.getAttribute('style') ?? '';
    const expected = render(<span style={{ border, background: background || undefined }} />).container.firstElementChild?.getAttribute('style') ?? '';
    expect(style).toBe(expected);
  });

  it.each([
    { color: '', text: 'Design' },
    { color: '#3b82f6', text: '' },
    { color: undefined, text: 'Design' },
  ])('draws nothing for colour "$color" and text "$text"', ({ color, text }) => {
    const { container } = render(<TagChip color={color} text={text} />);
    expect(container.innerHTML).toBe('');
  });

  it('a disabled chip still calls onCLick', () => {
    const onCLick = vi.fn();
    render(<TagChip color="#ef4444" text="Urgent" size="medium" disabled onCLick={onCLick} />);
    fireEvent.click(screen.getByText('Urgent'));
    expect(onCLick).toHaveBeenCalledTimes(1);
  });
});
