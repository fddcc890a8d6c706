// Query keys of clients. Every list key begins with "clients"; one client read for
// its details dialog is keyed apart, under "client", and is read afresh when opened.
export const clientKeys = {
  all: ['clients'] as const,
  /** The clients page: the raw debounced search ('' when there is none). */
  list: (search: string) => ['clients', search] as const,
  detail: (id: string) => ['client', id] as const,
};
