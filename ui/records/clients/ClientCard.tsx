// One client in the grid; a click opens its details dialog.
import { useQuery } from '@tanstack/react-query';
import { Folder, Mail, MousePointerClick, User } from 'lucide-react';
import { useMemo } from 'react';
import { clientDetailQuery, type ClientWithProjects } from '../../data';
import { editedRecord, useHeldDialog, useStoredValues } from '../../kit';
import { OFFSCREEN_CARD } from '../RecordPage';
import { clientFormDefaults, useClientForm } from './clientForm';
import { ClientDetailsModal } from './ClientDetailsModal';

export function ClientCard({ client }: { client: ClientWithProjects }) {
  // The dialog and its form are set up at the first opening and then kept with the
  // card, so a long list does not build a form per card up front. They are held beside
  // the page, so a re-read that takes the card away leaves an open dialog open.
  const details = useHeldDialog(
    `client:${client.id}`,
    ({ open, close, cardShown }) => <ClientDetails listed={client} cardShown={cardShown} isOpen={open} onClose={close} />,
    { keep: true },
  );
  const show = details.show;
  const count = client.projects.length;

  return (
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
  );
}

interface ClientDetailsProps {
  listed: ClientWithProjects;
  cardShown: boolean;
  isOpen: boolean;
  onClose: () => void;
}

function ClientDetails({ listed, cardShown, isOpen, onClose }: ClientDetailsProps) {
  const form = useClientForm(listed);
  const edited = editedRecord(useQuery({ ...clientDetailQuery(listed.id), enabled: isOpen }), listed, cardShown);
  // What the user typed stays with the card; the other fields follow the client as the
  // list is read again, so a later opening shows a change made elsewhere. A save makes
  // the saved values the stored ones: after it, nothing counts as typed.
  const stored = useMemo(() => clientFormDefaults(edited.record), [edited.record.name, edited.record.email]);
  const storedValues = useStoredValues(form, stored);
  return (
    <ClientDetailsModal
      client={edited.record}
      isOpen={isOpen}
      onClose={onClose}
      form={form}
      removed={edited.removed}
      stillStored={edited.stillStored}
      saved={storedValues.saved}
    />
  );
}
