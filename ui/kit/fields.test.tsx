// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PasswordField } from './PasswordField';
import { SelectField } from './SelectField';
import { TextField } from './TextField';
import { renderInForm } from './testForm';

afterEach(cleanup);

describe('TextField', () => {
  it.each([
    { message: 'Title is required', shown: ['Title is required'] },
    { message: '', shown: [] },
  ])('shows a form error with text "$message" as $shown', async ({ message, shown }) => {
    const onSubmit = vi.fn();
    const { form } = renderInForm(<TextField label="Title" name="title" required />, { title: '' }, onSubmit);
    await act(async () => form().setError('title', { type: 'manual', message }));
    expect(screen.queryAllByRole('alert').map((a) => a.textContent)).toEqual(shown);
  });

  it.each([
    { rule: 'its bare required rule', accepts: undefined, refused: '', taken: 'Plan the week' },
    { rule: 'a further check', accepts: (value: string) => value.trim() !== '', refused: '   ', taken: ' Plan ' },
  ])('blocks submission through $rule, without a message', async ({ accepts, refused, taken }) => {
    const onSubmit = vi.fn();
    const field = <TextField label="Title" name="title" required accepts={accepts} />;
    const { container } = renderInForm(field, { title: refused }, onSubmit);
    await act(async () => void fireEvent.submit(container.querySelector('form') as HTMLFormElement));
    expect(onSubmit).not.toHaveBeenCalled();
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: taken } });
    await act(async () => void fireEvent.submit(container.querySelector('form') as HTMLFormElement));
    expect(onSubmit.mock.calls[0]?.[0]).toEqual({ title: taken });
  });
});

describe('PasswordField', () => {
  it('toggles the text out of the tab order, without submitting', async () => {
    const onSubmit = vi.fn();
    renderInForm(<PasswordField label="Password" name="password" />, { password: 'secret' }, onSubmit);
    const input = screen.getByLabelText('Password') as HTMLInputElement;
    expect(input.type).toBe('password');
    const toggle = screen.getByRole('button', { name: 'Show password' });
    expect(toggle.tabIndex).toBe(-1);
    await act(async () => void fireEvent.click(toggle));
    expect(input.type).toBe('text');
    expect(screen.getByRole('button', { name: 'Hide password' })).toBe(toggle);
    expect(onSubmit).not.toHaveBeenCalled();
  });
});

describe('SelectField', () => {
  const options = [
    { label: 'Client work', value: 'client' },
    { label: 'Personal', value: 'personal' },
    { label: 'None' },
  ];

  it.each([
    { value: 'personal', shown: 'Personal', placeholder: undefined },
    { value: 'retired', shown: 'Pick a type', placeholder: 'Pick a type' },
    { value: '', shown: 'Select...', placeholder: undefined },
  ])('with the value $value shows "$shown"', ({ value, shown, placeholder }) => {
    renderInForm(<SelectField name="type" options={options} placeholder={placeholder} />, { type: value });
    expect(screen.getByRole('button').textContent).toBe(shown);
    expect(document.querySelector('label')).toBeNull();
  });

  it('sets the form value on a choice and closes on a press outside', async () => {
    const { form } = renderInForm(
      <>
        <SelectField label="Type" name="type" options={options} />
        <p>elsewhere</p>
      </>,
      { type: 'client' },
    );
    const trigger = screen.getByRole('button', { name: 'Type' });
    fireEvent.click(trigger);
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    expect(screen.getAllByRole('option').map((o) => o.getAttribute('aria-selected'))).toEqual(['true', 'false', 'false']);
    await act(async () => void fireEvent.click(screen.getByRole('option', { name: 'None' })));
    expect(form().getValues('type')).toBe('');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(trigger.textContent).toBe('Select...');

    fireEvent.click(trigger);
    fireEvent.mouseDown(screen.getByRole('listbox'));
    expect(screen.queryByRole('listbox')).not.toBeNull();
    fireEvent.mouseDown(screen.getByText('elsewhere'));
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});
