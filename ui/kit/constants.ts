export const TASK_TAGS = ['Design', 'Development', 'Review', 'Content', 'QA', 'Urgent'] as const;
export type TaskTag = (typeof TASK_TAGS)[number];

export const TAG_COLORS: Readonly<Record<TaskTag, string>> = {
  Design: '#a855f7',
  Development: '#3b82f6',
  Review: '#f59e0b',
  Content: '#22c55e',
  QA: '#ec4899',
  Urgent: '#ef4444',
};

/** A task linked to no goal or project with a colour. */
export const DEFAULT_TASK_COLOR = '#7dd3fc';

/** The dot of every client in the client filter menus. */
export const CLIENT_COLOR = '#6366f1';

export interface NamedColor {
  name: string;
  color: string;
}

export const COLOR_PALETTE: readonly NamedColor[] = [
  { name: 'Red', color: '#ef4444' },
  { name: 'Orange', color: '#f97316' },
  { name: 'Amber', color: '#f59e0b' },
  { name: 'Green', color: '#22c55e' },
  { name: 'Teal', color: '#14b8a6' },
  { name: 'Blue', color: '#3b82f6' },
  { name: 'Purple', color: '#a855f7' },
  { name: 'Pink', color: '#ec4899' },
  { name: 'Slate', color: '#64748b' },
  { name: 'Gunmetal', color: '#2c3e50' },
  { name: 'Cyber', color: '#00e5ff' },
  { name: 'Neon', color: '#39ff14' },
  { name: 'Volt', color: '#c8ff00' },
  { name: 'Plasma', color: '#7b2ff7' },
  { name: 'Titanium', color: '#8d99ae' },
  { name: 'Carbon', color: '#374151' },
  { name: 'Cobalt', color: '#0047ab' },
  { name: 'Steel', color: '#4a6670' },
];

/** Index of "Blue", the default colour of the goal and project forms. */
export const DEFAULT_PALETTE_INDEX = 5;
