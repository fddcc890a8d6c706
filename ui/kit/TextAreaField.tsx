import { useFormContext } from 'react-hook-form';
import { INPUT_CLASS } from './TextField';

export interface TextAreaFieldProps {
  label: string;
  name: string;
  /** The input's element id; the field's name when not given. */
  id?: string;
  placeholder?: string;
  rows?: number;
  /** False keeps the user from resizing the box. */
  resizable?: boolean;
}

export function TextAreaField({ label, name, id = name, placeholder, rows = 4, resizable = true }: TextAreaFieldProps) {
  const { register } = useFormContext();
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={id}>{label}</label>
      <textarea id={id} rows={rows} placeholder={placeholder} className={resizable ? INPUT_CLASS : `${INPUT_CLASS} resize-none`} {...register(name)} />
    </div>
  );
}
