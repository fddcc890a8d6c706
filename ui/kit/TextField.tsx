import { useFormContext } from 'react-hook-form';
import { FieldError } from './FieldError';

export const INPUT_CLASS = 'w-full rounded-md border border-accent-foreground bg-background p-2 text-foreground';

export interface TextFieldProps {
  label: string;
  name: string;
  /** The input's element id; the field's name when not given. */
  id?: string;
  type?: string;
  placeholder?: string;
  required?: boolean;
  /** A further check; a value it refuses blocks submission, without a message. */
  accepts?: (value: string) => boolean;
}

export function TextField({ label, name, id = name, type = 'text', placeholder, required = false, accepts }: TextFieldProps) {
  const { register } = useFormContext();
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={id}>{label}</label>
      <input id={id} type={type} placeholder={placeholder} aria-required={required || undefined} className={INPUT_CLASS} {...register(name, { required, validate: accepts && ((value: string) => accepts(value)) })} />
      <FieldError name={name} />
    </div>
  );
}
