import { useLayoutEffect, useRef } from 'react';
import { useLocation } from 'react-router';

/**
 * The shell's one scrolling area outlives its pages: without this, a page opened
 * after another was scrolled would open at that page's scroll position. Every
 * navigation puts the area back at its top, before the new page is painted. (The
 * router in use keeps no scroll positions, so back and forward open at the top too.)
 */
export function useOpensAtTop<T extends HTMLElement>() {
  const area = useRef<T>(null);
  const { key } = useLocation();
  useLayoutEffect(() => {
    if (area.current) area.current.scrollTop = 0;
  }, [key]);
  return area;
}
