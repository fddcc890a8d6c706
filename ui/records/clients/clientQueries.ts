// Reading clients into the cache. A list entry holds the list itself; a failure
// result is kept as a failure so the page can show its message.
import { clientKeys, getClient, getClients, type ClientWithProjects } from '../../data';

export class ClientListFailure extends Error {}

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

export function clientDetailQuery(id: string) {
  return {
    queryKey: clientKeys.detail(id),
    queryFn: async () => (await getClient(id)).data ?? null,
  };
}
