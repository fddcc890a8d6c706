import { focusManager, QueryClient } from '@tanstack/react-query';
import { windowFocusEvents } from './windowFocus';

// Stale entries are read again when the window takes the focus back, not only when the
// page becomes visible again.
focusManager.setEventListener(windowFocusEvents);

/** The interface's one query cache, with the cache's own defaults. */
export const queryClient = new QueryClient();
