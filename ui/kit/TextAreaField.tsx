import { useFormContext } from 'react-hook-form';
import { INPUT_CLASS } from './TextField';

export interface TextAreaFieldProps {
  label: string;
  name: string;
  placeholder?: string;
  rows?: number;
}

export function TextAreaField({ label, name, placeholder, rows = 4 }: TextAreaFieldProps) {
  const { register } = useFormContext();
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={name}>{label}</label>
      <textarea id={name} rows={rows} placeholder={placeholder} className={INPUT_CLASS} {...register(name)} />
    </div>
  );
}
