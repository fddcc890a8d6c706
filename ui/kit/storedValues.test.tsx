// @vitest-environment jsdom
// A form that follows its stored record as it is read again: what the user typed
// stays until a save stores it; after the save nothing counts as typed, so the next
// read (a change made elsewhere included) shows in every field.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useForm } from 'react-hook-form';
import { afterEach, describe, expect, it } from 'vitest';
import { useStoredValues } from './useStoredValues';

afterEach(cleanup);

interface Values {
  name: string;
  email: string;
}

let save: () => void = () => {};

function Harness({ stored }: { stored: Values }) {
  const form = useForm<Values>({ defaultValues: stored });
  const { saved } = useStoredValues(form, stored);
  save = () => saved(form.getValues());
  return (
    <form aria-label="Client" data-dirty={form.formState.isDirty}>
      <input aria-label="name" {...form.register('name')} />
      <input aria-label="email" {...form.register('email')} />
    </form>
  );
}

type Step = ['type', keyof Values, string] | ['save'] | ['read', Partial<Values>];

const FIRST: Values = { name: 'Acme', email: 'ops@acme.com' };

describe('useStoredValues', () => {
  it.each<[string, Step[], Values & { dirty: boolean }]>([
    ['a field not typed follows every read', [['read', { email: 'a@acme.com' }]], { name: 'Acme', email: 'a@acme.com', dirty: false }],
    [
      'a typed field keeps its text over a read, and the form stays changed',
      [
        ['type', 'email', 'me@acme.com'],
        ['read', { email: 'a@acme.com', name: 'Acme Corp' }],
      ],
      { name: 'Acme Corp', email: 'me@acme.com', dirty: true },
    ],
    [
      'a saved field follows the read after the save and the next one',
      [
        ['type', 'email', 'me@acme.com'],
        ['save'],
        ['read', { email: 'me@acme.com' }],
        ['read', { email: 'a@acme.com' }],
      ],
      { name: 'Acme', email: 'a@acme.com', dirty: false },
    ],
    [
      'a saved field follows a read that already holds another writer\'s value',
      [['type', 'email', 'me@acme.com'], ['save'], ['read', { email: 'a@acme.com' }]],
      { name: 'Acme', email: 'a@acme.com', dirty: false },
    ],
    [
      'after a save, a field typed anew keeps its text while the saved one follows',
      [
        ['type', 'email', 'me@acme.com'],
        ['save'],
        ['read', { email: 'me@acme.com' }],
        ['type', 'name', 'Acme Group'],
        ['read', { email: 'a@acme.com', name: 'Acme Ltd' }],
      ],
      { name: 'Acme Group', email: 'a@acme.com', dirty: true },
    ],
    [
      'twice in a row: each save lets the next read through',
      [
        ['type', 'email', 'one@acme.com'],
        ['save'],
        ['read', { email: 'a1@acme.com' }],
        ['type', 'name', 'Acme One'],
        ['save'],
        ['read', { name: 'Acme One', email: 'a1@acme.com' }],
        ['read', { name: 'Acme One', email: 'a2@acme.com' }],
      ],
      { name: 'Acme One', email: 'a2@acme.com', dirty: false },
    ],
  ])('%s', async (_, steps, expected) => {
    let stored = FIRST;
    const { rerender } = render(<Harness stored={stored} />);
    for (const step of steps) {
      await act(async () => {
        if (step[0] === 'type') fireEvent.input(screen.getByLabelText(step[1]), { target: { value: step[2] } });
        else if (step[0] === 'save') save();
        else {
          stored = { ...stored, ...step[1] };
          rerender(<Harness stored={stored} />);
        }
      });
    }
    const value = (label: string) => (screen.getByLabelText(label) as HTMLInputElement).value;
    expect({ name: value('name'), email: value('email'), dirty: screen.getByRole('form').dataset.dirty === 'true' }).toEqual(expected);
  });
});
