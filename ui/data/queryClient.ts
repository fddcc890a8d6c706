import { QueryClient } from '@tanstack/react-query';

/** The interface's one query cache, with the cache's own defaults. */
export const queryClient = new QueryClient();
