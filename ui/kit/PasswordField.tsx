import { Eye, EyeOff } from 'lucide-react';
import { useState } from 'react';
import { useFormContext } from 'react-hook-form';
import { FieldError } from './FieldError';
import { INPUT_CLASS } from './TextField';

export interface PasswordFieldProps {
  label: string;
  name: string;
  placeholder?: string;
  required?: boolean;
}

export function PasswordField({ label, name, placeholder, required = false }: PasswordFieldProps) {
  const { register } = useFormContext();
  const [shown, setShown] = useState(false);
  const Icon = shown ? EyeOff : Eye;
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={name}>{label}</label>
      <div className="relative">
        <input
          id={name}
          type={shown ? 'text' : 'password'}
          placeholder={placeholder}
          aria-required={required || undefined}
          className={`${INPUT_CLASS} pr-9`}
          {...register(name, { required })}
        />
        <button
          type="button"
          tabIndex={-1}
          aria-label={shown ? 'Hide password' : 'Show password'}
          onClick={() => setShown((value) => !value)}
          className="absolute top-1/2 right-2 -translate-y-1/2 text-foreground/60 hover:text-foreground"
        >
          <Icon size={20} aria-hidden="true" />
        </button>
      </div>
      <FieldError name={name} />
    </div>
  );
}
