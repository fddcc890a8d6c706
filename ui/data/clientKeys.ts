import { getClient, getClients } from './clientsService';
import { answerOf, listOf, storedKey, storedQuery } from './storedKeys';

// Query keys of clients. Every list key begins with "clients" and holds the list
// itself; one client read for its details dialog is keyed apart, under "client",
// and is read afresh when opened.
export const clientKeys = {
  all: storedKey('clients'),
  /** The clients page: the raw debounced search ('' when there is none). */
  list: (search: string) => storedKey('clients', search),
  detail: (id: string) => storedKey('client', id),
};

/** The clients page's read. */
export const clientListQuery = (search: string) => storedQuery(clientKeys.list(search), () => listOf(getClients({ search })));

/** Every client, newest first. */
export const allClientsQuery = () => storedQuery(clientKeys.all, () => listOf(getClients()));

/**
 * One client with its project summaries, or null when it is no longer stored. A failed
 * read fails (and is not retried), so that it is never taken for a client deleted elsewhere.
 */
export const clientDetailQuery = (id: string) =>
  storedQuery(clientKeys.detail(id), async () => (await answerOf(getClient(id))) ?? null, { retry: false });
