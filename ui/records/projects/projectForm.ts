// The project form's values: schema, defaults and the form data sent to the
// project operations.
import { z } from 'zod';
import type { FormFields, Project } from '../../data';
import { COLOR_PALETTE, DEFAULT_PALETTE_INDEX } from '../../kit';

export const INTERNAL_CLIENT = 'internal';
const DEFAULT_TAG_COLOR = COLOR_PALETTE[DEFAULT_PALETTE_INDEX]?.color ?? '#3b82f6';

const required = (message: string) => z.string().min(1, message);

export const projectFormSchema = z.object({
  name: required('Project name is required'),
  clientId: required('Client is required'),
  type: required('Type is required'),
  status: required('Status is required'),
  dueDate: z.string().optional(),
  description: z.string().optional(),
  tag: required('Tag is required'),
  tagColor: required('Tag color is required'),
});

export type ProjectFormValues = z.infer<typeof projectFormSchema>;

export const PROJECT_TYPES = ['Project', 'Retainer', 'One-time'].map((type) => ({ label: type, value: type }));

export function projectFormDefaults(project?: Project): ProjectFormValues {
  return {
    name: project?.name ?? '',
    clientId: project?.client_id ?? INTERNAL_CLIENT,
    type: project?.type ?? '',
    status: project?.status ?? '',
    dueDate: project?.due_date ?? '',
    description: project?.description ?? '',
    tag: project?.tag ?? '',
    tagColor: project?.tagColor || DEFAULT_TAG_COLOR,
  };
}

export function projectFormData(values: ProjectFormValues): FormFields {
  const data: FormFields = {};
  if (values.clientId !== INTERNAL_CLIENT) data.client_id = values.clientId;
  if (values.dueDate) data.dueDate = values.dueDate;
  data.name = values.name;
  data.type = values.type;
  data.status = values.status;
  data.description = values.description ?? '';
  data.tag = values.tag.trim();
  data.tagColor = values.tagColor;
  return data;
}
