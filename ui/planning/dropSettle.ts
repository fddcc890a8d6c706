// What the user does while a drop settles on the planning lists is kept.
//
// The drag library ends every drop with a short settle animation (kept: without it
// the list slid its rows a moment later, under a click already aimed at them), and
// two of its habits reach past the drop while that animation runs:
// - after a keyboard drop it focuses the dropped item once the animation ends,
//   wherever the user has put the focus meanwhile: text typed into a field right
//   after the drop went to the item instead, and a typed space picked it up again;
// - until the drop has settled, it clears the page's selection at every change of
//   it, which also takes the caret out of a text field the user has just clicked
//   into, so the characters typed there are dropped.
// Here, for the time a drop settles: the dropped item takes the focus back only
// when the user has not moved it (a click or a press anywhere, or the focus going
// to another element), so a second keyboard move can follow the first at once;
// and a text field that has the focus keeps its selection.
import type { DragDropManager, DragEndEvent } from '@dnd-kit/react';

interface Settle {
  /** Whether `element` is the dropped item and must not take the focus. */
  refuses(element: HTMLElement): boolean;
}

const settles = new Set<Settle>();
const nativeFocus = HTMLElement.prototype.focus;

function guardedFocus(this: HTMLElement, options?: FocusOptions) {
  for (const settle of settles) if (settle.refuses(this)) return;
  nativeFocus.call(this, options);
}

/** Text fields whose caret and selection the user is working in. */
function isTextField(element: Element | null): boolean {
  if (element instanceof HTMLTextAreaElement) return true;
  if (element instanceof HTMLInputElement) return !['button', 'checkbox', 'radio', 'submit', 'reset', 'file', 'image', 'color', 'range'].includes(element.type);
  return element instanceof HTMLElement && element.isContentEditable;
}

/** Keeps the drag library's selection clearing away from a focused text field. */
function keepFieldSelection(event: Event) {
  if (isTextField(document.activeElement)) event.stopImmediatePropagation();
}

/** The longest a settle is waited for, should the list go away before it ends. */
const SETTLE_LIMIT_MS = 3000;

/** For a drag provider's `onDragEnd`: guards the settle of the drop that ends, as told above. */
export function guardDropSettle(event: DragEndEvent, manager: DragDropManager): void {
  const id = event.operation.source?.id;
  if (id === undefined || id === null) return;
  // The dropped item's element may be replaced while the drop settles (a card that
  // changed columns), so it is looked up whenever it matters.
  const dropped = () => {
    const item = manager.registry.draggables.get(id);
    return item?.handle ?? item?.element;
  };
  let moved = false;
  const onFocusIn = (focus: FocusEvent) => {
    if (focus.target !== dropped()) moved = true;
  };
  const onPress = () => {
    moved = true;
  };
  const settle: Settle = { refuses: (element) => moved && element === dropped() };

  if (settles.size === 0) {
    HTMLElement.prototype.focus = guardedFocus;
    // Ahead of the library's own listener on the document.
    window.addEventListener('selectionchange', keepFieldSelection, true);
  }
  settles.add(settle);
  document.addEventListener('focusin', onFocusIn, true);
  document.addEventListener('pointerdown', onPress, true);

  let frame = 0;
  let limit = 0;
  let ended = false;
  const end = () => {
    if (ended) return;
    ended = true;
    cancelAnimationFrame(frame);
    clearTimeout(limit);
    document.removeEventListener('focusin', onFocusIn, true);
    document.removeEventListener('pointerdown', onPress, true);
    settles.delete(settle);
    if (settles.size === 0) {
      HTMLElement.prototype.focus = nativeFocus;
      window.removeEventListener('selectionchange', keepFieldSelection, true);
    }
  };
  // The library gives the focus back one frame after the drop has settled (the
  // operation is idle again); the guard ends the frame after that.
  let idleFrames = 0;
  const watch = () => {
    idleFrames = manager.dragOperation.status.idle ? idleFrames + 1 : 0;
    if (idleFrames > 2) end();
    else frame = requestAnimationFrame(watch);
  };
  frame = requestAnimationFrame(watch);
  limit = window.setTimeout(end, SETTLE_LIMIT_MS);
}
