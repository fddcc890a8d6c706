import type { NavigateFunction } from 'react-router';

/** Ends a sign-in, sign-up or sign-out: back to "/", and the interface starts afresh. */
export function reloadAtRoot(navigate: NavigateFunction): void {
  void navigate('/');
  window.location.reload();
}
