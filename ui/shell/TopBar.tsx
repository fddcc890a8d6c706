import { Link, useLocation } from 'react-router';
import { BrandWord } from './BrandWord';
import { isNavLinkActive, NAV_LINKS } from './navigation';
import { UserMenu } from './UserMenu';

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
              {link.title}
            </Link>
          );
        })}
      </nav>
      <UserMenu />
    </header>
  );
}
