import { FloatingPortal, useClick, useDismiss, useInteractions, useRole } from '@floating-ui/react';
import { useQuery } from '@tanstack/react-query';
import { Settings, User } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { useEscapeCloses, useFloatingPanel } from '../kit/floating';
import { signedInUserQuery } from '../data';
import { userMenuValues } from './userMenuValues';

function Avatar({ signedIn, initial }: { signedIn: boolean; initial: string }) {
  return (
    <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-accent-foreground text-background">
      {signedIn ? <span className="font-bold uppercase">{initial}</span> : <User size={16} aria-hidden="true" />}
    </span>
  );
}

export function UserMenu() {
  const { data: user } = useQuery(signedInUserQuery());
  const values = userMenuValues(user);
  const navigate = useNavigate();
  const [open, setOpen] = useState(false);
  const floating = useFloatingPanel({ open, onOpenChange: setOpen, placement: 'bottom-end', gap: 8, inset: 8 });
  const click = useClick(floating.context);
  const dismiss = useDismiss(floating.context, { escapeKey: false });
  const role = useRole(floating.context, { role: 'menu' });
  const { getReferenceProps, getFloatingProps, getItemProps } = useInteractions([click, dismiss, role]);
  useEscapeCloses(open, () => setOpen(false));

  return (
    <>
      <button type="button" ref={floating.refs.setReference} aria-label="Open user menu" className="rounded-full" {...getReferenceProps()}>
        <Avatar signedIn={values.signedIn} initial={values.initial} />
      </button>
      {open && (
        <FloatingPortal>
          <div
            ref={floating.refs.setFloating}
            style={floating.floatingStyles}
            className="z-[60] w-60 rounded-xl border-2 border-foreground/10 bg-background text-foreground shadow-xl"
            {...getFloatingProps()}
          >
            <div className="flex items-center gap-3 p-3">
              <Avatar signedIn={values.signedIn} initial={values.initial} />
              <div className="min-w-0">
                <p className="truncate font-semibold">{values.signedIn ? values.localPart : 'Not signed in'}</p>
                <p className="truncate text-sm text-foreground/60">{values.signedIn ? values.email : 'Local Only'}</p>
              </div>
            </div>
            <div className="border-t border-foreground/10 p-1">
              <button
                type="button"
                role="menuitem"
                className="flex w-full items-center gap-2 rounded-md px-3 py-2 text-left text-sm transition-colors hover:bg-accent-foreground/15"
                {...getItemProps({
                  onClick: () => {
                    setOpen(false);
                    void navigate('/settings');
                  },
                })}
              >
                <Settings size={16} aria-hidden="true" />
                Settings
              </button>
            </div>
          </div>
        </FloatingPortal>
      )}
    </>
  );
}
