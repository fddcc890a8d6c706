// The kit's swatch grid bound to a form field holding a colour.
import { useController, useFormContext } from 'react-hook-form';
import { ColorSwatchGrid } from '../kit';

export function ColorSwatchField({ name, label = 'Tag Color' }: { name: string; label?: string }) {
  const { control } = useFormContext();
  const { field } = useController({ name, control });
  return <ColorSwatchGrid label={label} value={typeof field.value === 'string' ? field.value : ''} onChange={field.onChange} />;
}
