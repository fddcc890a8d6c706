import { getClient, getClients } from './clientsService';
import type { ClientWithProjects } from './records';
import { listOf, storedKey, storedQuery } from './storedKeys';

// Query keys of clients. Every list key begins with "clients" and holds the list
// itself; one client read for its details dialog is keyed apart, under "client",
// and is read afresh when opened.
export const clientKeys = {
  all: storedKey('clients'),
  /** The clients page: the raw debounced search ('' when there is none). */
  list: (search: string) => storedKey('clients', search),
  detail: (id: string) => storedKey('client', id),
};

/** A failed read of the clients page's list, carrying the service's message. */
export class ClientListFailure extends Error {}

/** The clients page's read: the list itself, or a ClientListFailure with the service's message. */
export function clientListQuery(search: string) {
  return storedQuery(
    clientKeys.list(search),
    async (): Promise<ClientWithProjects[]> => {
      const result = await getClients({ search });
      if (result.error !== undefined) throw new ClientListFailure(result.error);
      return result.data ?? [];
    },
    { retry: false },
  );
}

/** Every client, newest first; a failure result reads as empty. */
export const allClientsQuery = () => storedQuery(clientKeys.all, () => listOf(getClients()));

/**
 * One client with its project summaries, or null when it is no longer stored. A failed
 * read fails (and is not retried), so that it is never taken for a client deleted elsewhere.
 */
export const clientDetailQuery = (id: string) =>
  storedQuery(
    clientKeys.detail(id),
    async () => {
      const result = await getClient(id);
      if (result.error !== undefined) throw new Error(result.error);
      return result.data ?? null;
    },
    { retry: false },
  );
