// The client values, the same in the add form and the details dialog.
import { zodResolver } from '@hookform/resolvers/zod';
import { useForm } from 'react-hook-form';
import { z } from 'zod';
import type { ClientWithProjects, FormFields } from '../../data';
import { emailAddress } from '../../kit';

export const clientFormSchema = z.object({
  name: z.string().min(1, 'Client name is required'),
  email: z.union([z.literal(''), emailAddress('Invalid email format')]).optional(),
});

export type ClientFormValues = z.infer<typeof clientFormSchema>;

export function clientFormDefaults(client?: ClientWithProjects): Required<ClientFormValues> {
  return { name: client?.name ?? '', email: client?.email ?? '' };
}

/** The name as typed, always; the address only when there is one. */
export function clientFormData(values: ClientFormValues): FormFields {
  const data: FormFields = { name: values.name };
  if (values.email) data.email = values.email;
  return data;
}

/** A client form: validated first on submit, then on every change. */
export function useClientForm(client?: ClientWithProjects) {
  return useForm<ClientFormValues>({ resolver: zodResolver(clientFormSchema), defaultValues: clientFormDefaults(client) });
}
