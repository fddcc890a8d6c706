import { useFormContext } from 'react-hook-form';
import { INPUT_CLASS } from './TextField';

export interface TextAreaFieldProps {
  label: string;
  name: string;
  placeholder?: string;
  rows?: number;
  /** False keeps the user from resizing the box. */
  resizable?: boolean;
}

export function TextAreaField({ label, name, placeholder, rows = 4, resizable = true }: TextAreaFieldProps) {
  const { register } = useFormContext();
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={name}>{label}</label>
      <textarea id={name} rows={rows} placeholder={placeholder} className={resizable ? INPUT_CLASS : `${INPUT_CLASS} resize-none`} {...register(name)} />
    </div>
  );
}
