// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { ColorSwatchGrid } from './ColorSwatchGrid';
import { COLOR_PALETTE } from './constants';
import { SearchField } from './SearchField';
import { TabRow } from './TabRow';

afterEach(cleanup);

function Controlled<T>({ initial, children }: { initial: T; children: (value: T, set: (v: T) => void) => React.ReactNode }) {
  const [value, setValue] = useState(initial);
  return <>{children(value, setValue)}</>;
}

describe('ColorSwatchGrid', () => {
  it('offers every palette colour by name and marks only the chosen one, ignoring letter case', () => {
    render(
      <Controlled initial="#3B82F6">
        {(value, set) => (
          <>
            <ColorSwatchGrid value={value} onChange={set} />
            <output>{value}</output>
          </>
        )}
      </Controlled>,
    );
    const swatches = screen.getAllByRole('radio');
    expect(swatches.map((s) => s.getAttribute('title'))).toEqual(COLOR_PALETTE.map((c) => c.name));
    expect(screen.getAllByRole('radio', { checked: true }).map((s) => s.title)).toEqual(['Blue']);
    fireEvent.click(screen.getByTitle('Neon'));
    expect(screen.getByRole('status').textContent).toBe('#39ff14');
    expect(screen.getAllByRole('radio', { checked: true }).map((s) => s.title)).toEqual(['Neon']);
  });
});

describe('SearchField', () => {
  it('shows the clear button only while there is text, and clearing empties the text', () => {
    render(<Controlled initial="">{(value, set) => <SearchField value={value} onChange={set} placeholder="Search goals..." />}</Controlled>);
    const input = screen.getByRole('searchbox', { name: 'Search goals...' }) as HTMLInputElement;
    expect(screen.queryByRole('button', { name: 'Clear search' })).toBeNull();
    fireEvent.change(input, { target: { value: '  ' } });
    expect(input.value).toBe('  ');
    fireEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    expect(input.value).toBe('');
    expect(screen.queryByRole('button', { name: 'Clear search' })).toBeNull();
  });
});

describe('TabRow', () => {
  it('selects the clicked tab', () => {
    const tabs = [
      { label: 'All', value: '' },
      { label: 'On Hold', value: 'on-hold' },
    ] as const;
    render(<Controlled initial="">{(value, set) => <TabRow tabs={tabs} value={value} onChange={set} label="Status" />}</Controlled>);
    const selected = () => screen.getAllByRole('tab', { selected: true }).map((t) => t.textContent);
    expect(selected()).toEqual(['All']);
    fireEvent.click(screen.getByRole('tab', { name: 'On Hold' }));
    expect(selected()).toEqual(['On Hold']);
  });
});
