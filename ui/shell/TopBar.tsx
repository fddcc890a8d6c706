import { Link, useLocation } from 'react-router';
import { BrandWord } from './BrandWord';
import { isNavLinkActive, NAV_LINKS } from './navigation';
import { UserMenu } from './UserMenu';

/**
 * Below a medium width the links show their icons only (their titles stay their
 * names), so that the user menu, the one way to the settings, stays in the window.
 */
export function TopBar() {
  const { pathname } = useLocation();
  return (
    <header className="flex h-[70px] shrink-0 items-center justify-between border-b border-accent-foreground px-4">
      <BrandWord />
      <nav className="flex items-center gap-1">
        {NAV_LINKS.map((link) => {
          const active = isNavLinkActive(link, pathname);
          const Icon = link.icon;
          return (
            <Link
              key={link.path}
              to={link.path}
              aria-current={active ? 'page' : undefined}
              className={`flex items-center gap-1.5 rounded-md px-3 py-1.5 text-sm transition-colors hover:bg-accent-foreground hover:text-background ${
                active ? 'bg-accent-foreground text-background' : ''
              }`}
            >
              <Icon size={14} aria-hidden="true" />
              <span className="max-md:sr-only">{link.title}</span>
            </Link>
          );
        })}
      </nav>
      <UserMenu />
    </header>
  );
}
