import { getClient, getClients } from './clientsService';
import type { ClientWithProjects } from './records';

// Query keys of clients. Every list key begins with "clients"; one client read for
// its details dialog is keyed apart, under "client", and is read afresh when opened.
export const clientKeys = {
  all: ['clients'] as const,
  /** The clients page: the raw debounced search ('' when there is none). */
  list: (search: string) => ['clients', search] as const,
  detail: (id: string) => ['client', id] as const,
};

/** A failed read of the clients page's list, carrying the service's message. */
export class ClientListFailure extends Error {}

/** The clients page's read: the list itself, or a ClientListFailure with the service's message. */
export function clientListQuery(search: string) {
  return {
    queryKey: clientKeys.list(search),
    queryFn: async (): Promise<ClientWithProjects[]> => {
      const result = await getClients({ search });
      if (result.error !== undefined) throw new ClientListFailure(result.error);
      return result.data ?? [];
    },
    retry: false,
  };
}

/** Every client, newest first, under ["clients"]: the list itself; a failure result reads as empty. */
export function allClientsQuery() {
  return {
    queryKey: clientKeys.all,
    queryFn: async (): Promise<ClientWithProjects[]> => (await getClients()).data ?? [],
  };
}

/** One client with its project summaries, or null when the read finds none or fails. */
export function clientDetailQuery(id: string) {
  return {
    queryKey: clientKeys.detail(id),
    queryFn: async (): Promise<ClientWithProjects | null> => (await getClient(id)).data ?? null,
  };
}
