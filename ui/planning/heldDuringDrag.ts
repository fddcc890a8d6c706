// What a list shows while one of its items is dragged: the data it showed when the
// drag began. A re-read that ends during a drag (after a change elsewhere, or when
// the window comes back) would move rows under the pointer, or out from under the
// dragged one; the list takes the new data when the drag ends.
//
// While a drag goes on, the drag library moves the rows in the page itself. The
// first render after the drop must therefore show the dropped order: a render that
// changed the list in some other way first (taking a re-read's new row, say) would
// be laid out by React from the order it last rendered, not the one in the page,
// and could put rows in the wrong places. So a list can be released with the
// arrangement its drop made, which applies to the data shown until newer data
// arrives.
import { useReducer, useRef, useState } from 'react';

type Arrange<T> = (latest: T) => T;

export interface HeldDuringDrag<T> {
  /** The data to show: the latest, or while a drag goes on, the data at its start. */
  shown: T;
  /** A drag begins: the data shown now stays until `release`. */
  hold: () => void;
  /** The drag has ended: the latest data shows again, through `arrange` until newer data arrives. */
  release: (arrange?: Arrange<T>) => void;
}

export function useHeldDuringDrag<T>(latest: T): HeldDuringDrag<T> {
  // Holding renders nothing (what is shown does not change then, and the drag
  // library measures the page as the drag begins), so the held data is kept aside
  // and read by the renders that follow; only a release that changes what is shown
  // renders again.
  const held = useRef<{ data: T } | null>(null);
  const [arranged, setArranged] = useState<{ arrange: Arrange<T>; of: T } | null>(null);
  const [, renderAgain] = useReducer((count: number) => count + 1, 0);
  let shown = latest;
  if (held.current) shown = held.current.data;
  else if (arranged && arranged.of === latest) shown = arranged.arrange(latest);
  return {
    shown,
    hold: () => {
      held.current ??= { data: shown };
    },
    release: (arrange) => {
      const was = held.current;
      held.current = null;
      if (arrange) setArranged({ arrange, of: latest });
      else if (was && was.data !== latest) renderAgain();
    },
  };
}
