// Project statuses as the pages show them.
import { PROJECT_STATUS } from '../../data';

export const PROJECT_STATUS_LABELS: Readonly<Record<string, string>> = {
  [PROJECT_STATUS.IDEATION]: 'Ideation',
  [PROJECT_STATUS.ACTIVE]: 'Active',
  [PROJECT_STATUS.ON_HOLD]: 'On Hold',
  [PROJECT_STATUS.COMPLETED]: 'Completed',
};

/** The badge text of a status; a status outside the table is shown unchanged. */
export function projectStatusLabel(status: string): string {
  return Object.hasOwn(PROJECT_STATUS_LABELS, status) ? (PROJECT_STATUS_LABELS[status] ?? status) : status;
}

export const PROJECT_STATUS_TABS = [
  { label: 'All', value: '' },
  { label: 'Ideation', value: PROJECT_STATUS.IDEATION },
  { label: 'Active', value: PROJECT_STATUS.ACTIVE },
  { label: 'On Hold', value: PROJECT_STATUS.ON_HOLD },
  { label: 'Completed', value: PROJECT_STATUS.COMPLETED },
] as const;
