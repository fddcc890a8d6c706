import { CalendarDays, ChartGantt, FolderKanban, Target, Users, type LucideIcon } from 'lucide-react';

export interface NavLinkEntry {
  title: string;
  path: string;
  icon: LucideIcon;
  /** Only the exact path makes the link active, not the paths below it. */
  exact: boolean;
}

export const NAV_LINKS: readonly NavLinkEntry[] = [
  { title: 'Today', path: '/', icon: CalendarDays, exact: true },
  { title: 'Calendar', path: '/calendar', icon: ChartGantt, exact: false },
  { title: 'Goals', path: '/goals', icon: Target, exact: false },
  { title: 'Projects', path: '/projects', icon: FolderKanban, exact: false },
  { title: 'Clients', path: '/clients', icon: Users, exact: false },
];

/** Whether a link is active at a path: its own path, or (unless exact) a path below it; letter case aside. */
export function isNavLinkActive(link: Pick<NavLinkEntry, 'path' | 'exact'>, pathname: string): boolean {
  const current = pathname.toLowerCase();
  const own = link.path.toLowerCase();
  if (current === own) return true;
  return !link.exact && current.startsWith(`${own}/`);
}
