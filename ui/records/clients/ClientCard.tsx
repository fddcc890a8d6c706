// One client in the grid; a click opens its details dialog.
import { Folder, Mail, MousePointerClick, User } from 'lucide-react';
import { useMemo, useState } from 'react';
import type { ClientWithProjects } from '../../data';
import { useStoredValues } from '../../kit';
import { OFFSCREEN_CARD } from '../RecordPage';
import { clientFormDefaults, useClientForm } from './clientForm';
import { ClientDetailsModal } from './ClientDetailsModal';

export function ClientCard({ client }: { client: ClientWithProjects }) {
  const [open, setOpen] = useState(false);
  // The dialog and its form are set up at the first opening and then kept with the
  // card, so a long list does not build a form per card up front.
  const [opened, setOpened] = useState(false);
  const show = () => {
    setOpened(true);
    setOpen(true);
  };
  const count = client.projects.length;

  return (
    <>
      <article
        data-client-id={client.id}
        aria-label={client.name}
        role="button"
        tabIndex={0}
        onClick={show}
        onKeyDown={(event) => {
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            show();
          }
        }}
        className={`${OFFSCREEN_CARD} flex cursor-pointer flex-col gap-2 rounded-lg border border-foreground/10 p-4 transition-all duration-300 hover:border-accent-foreground/40 hover:shadow-lg`}
      >
        <div className="flex min-w-0 items-start gap-3">
          <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-accent-foreground/15 text-accent-foreground">
            <User size={20} aria-hidden="true" />
          </span>
          <div className="flex min-w-0 flex-1 flex-col gap-0.5">
            <h3 className="truncate font-bold">{client.name}</h3>
            {client.email ? (
              <p className="flex min-w-0 items-center gap-1 text-sm text-foreground/60">
                <Mail size={14} aria-hidden="true" className="shrink-0" />
                <span className="truncate">{client.email}</span>
              </p>
            ) : null}
            <p className="flex items-center gap-1 text-sm text-foreground/60">
              <Folder size={14} aria-hidden="true" />
              {count === 1 ? '1 project' : `${count} projects`}
            </p>
          </div>
        </div>
        <p className="flex items-center justify-end gap-1 text-[10px] text-foreground/50">
          <MousePointerClick size={12} aria-hidden="true" />
          Click for details
        </p>
      </article>
      {opened && <ClientDetails client={client} isOpen={open} onClose={() => setOpen(false)} />}
    </>
  );
}

function ClientDetails({ client, isOpen, onClose }: { client: ClientWithProjects; isOpen: boolean; onClose: () => void }) {
  const form = useClientForm(client);
  // What the user typed stays with the card; the other fields follow the client as the
  // list is read again, so a later opening shows a change made elsewhere.
  const stored = useMemo(() => clientFormDefaults(client), [client.name, client.email]);
  useStoredValues(form, stored);
  return <ClientDetailsModal client={client} isOpen={isOpen} onClose={onClose} form={form} />;
}
