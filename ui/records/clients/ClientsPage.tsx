// The clients page: a search over the client cards, and the add form.
import { useQuery } from '@tanstack/react-query';
import { Users } from 'lucide-react';
import { useState } from 'react';
import { clientListQuery } from '../../data';
import { ReadFailure, SearchField, useDebouncedValue } from '../../kit';
import { EmptyBox } from '../EmptyBox';
import { RecordPage } from '../RecordPage';
import { SkeletonList } from '../SkeletonList';
import { ClientCard } from './ClientCard';
import { ClientForm } from './ClientForm';

export const CLIENT_SEARCH_DELAY_MS = 500;

export function ClientsPage() {
  const [searchText, setSearchText] = useState('');
  const search = useDebouncedValue(searchText, CLIENT_SEARCH_DELAY_MS);
  const { data, error, isPending } = useQuery(clientListQuery(search));

  let body;
  if (isPending) body = <SkeletonList count={3} className="h-24" />;
  else if (error) body = <ReadFailure what="Clients" error={error} />;
  else if (data.length === 0)
    body =
      search.trim() !== '' ? (
        <EmptyBox icon={<Users size={28} />} title="No clients match your search." hint="Try a different search term." />
      ) : (
        <EmptyBox icon={<Users size={28} />} title="No clients yet." hint="Add a client to get started." />
      );
  else
    body = (
      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
        {data.map((client) => (
          <ClientCard key={client.id} client={client} />
        ))}
      </div>
    );

  return (
    <RecordPage
      page="clients"
      title="Clients"
      list={
        <>
          <SearchField value={searchText} onChange={setSearchText} placeholder="Search clients by name…" />
          {body}
        </>
      }
      form={<ClientForm />}
    />
  );
}
