// Reading project and client lists into the cache. Each entry holds the list
// itself; a failure result reads as an empty list.
import { clientKeys, getClients, getProjects, projectKeys, type ClientWithProjects, type Project } from '../../data';

export function projectListQuery(search: string, status: string) {
  return {
    queryKey: projectKeys.list(search, status),
    queryFn: async (): Promise<Project[]> => (await getProjects({ search, status })).data ?? [],
  };
}

/** Every client, newest first: the choices of a project's client. */
export function allClientsQuery() {
  return {
    queryKey: clientKeys.all,
    queryFn: async (): Promise<ClientWithProjects[]> => (await getClients()).data ?? [],
  };
}
