// How a drag by keyboard ends on the planning lists. The drag library settles a drop
// with a short animation and then gives the focus back to the dragged item, wherever
// the focus has gone in the meantime: text typed into another field right after a
// drop went to the item instead (and a typed space picked the item up again). Here a
// keyboard drop settles at once, and the dropped item takes the focus back only while
// no other element has it. A canceled drag keeps the animation: its item goes back to
// where the drag began, and settling that at once upsets the library's later drags.
import { Feedback, type Draggable } from '@dnd-kit/dom';
import type { DragDropManager, DragEndEvent } from '@dnd-kit/react';
import { effect } from '@dnd-kit/state';

const byKeyboard = (event: Event | null | undefined) => typeof KeyboardEvent !== 'undefined' && event instanceof KeyboardEvent;

/** Focuses the item unless some other element has the focus. */
function focusIfFree(item: Draggable) {
  const element = item.handle ?? item.element;
  if (!(element instanceof HTMLElement) || !element.isConnected) return;
  const focused = element.ownerDocument.activeElement;
  if (focused === null || focused === element.ownerDocument.body) element.focus();
}

/** For a drag provider's `onDragEnd`: ends a drop by keyboard as told above. */
export function endKeyboardDrop(event: DragEndEvent, manager: DragDropManager) {
  const keyboardDrop = byKeyboard(event.operation.activatorEvent) && !event.canceled;
  const feedback = manager.registry.plugins.get(Feedback);
  if (feedback) feedback.dropAnimation = keyboardDrop ? null : undefined;
  const source = event.operation.source;
  if (!keyboardDrop || !source) return;
  // The item turns idle once its drop has settled and is put in its place right
  // after; the focus waits for the next frame, when it is there.
  let settled = false;
  const stop = effect(() => {
    if (settled || source.status !== 'idle') return;
    settled = true;
    queueMicrotask(() => {
      stop();
      requestAnimationFrame(() => focusIfFree(source));
    });
  });
}
