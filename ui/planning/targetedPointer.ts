// The drag library's pointer sensor, except that a drop where nothing is under the
// dragged row counts as canceled.
//
// While a row is dragged the library moves the rows aside in the page itself, and
// it puts them back only when the drag is canceled. A drop with no row under the
// pointer (let go below the list, or at the window's edge while the list scrolls)
// is no move at all, yet the rows stayed where the drag had left them: the list
// showed an order that was not stored, and kept it over every re-read, since the
// page's own order had not changed. Canceled, the rows go back to their places.
import { PointerSensor } from '@dnd-kit/react';

type HandleStart = PointerSensor['handleStart'];

export class TargetedPointerSensor extends PointerSensor {
  #stopWatching: (() => void) | null = null;

  protected override handleStart(...[source, event]: Parameters<HandleStart>): void {
    this.#stopWatching?.();
    const { dragOperation } = this.manager;
    // Ahead of the library's own release handler, which listens on the document.
    const onRelease = (release: PointerEvent) => {
      if (release.pointerId !== event.pointerId) return;
      if (dragOperation.status.dragging && dragOperation.source?.id === source.id && !dragOperation.target) {
        this.manager.actions.stop({ event: release, canceled: true });
      }
    };
    const view = event.view ?? window;
    view.addEventListener('pointerup', onRelease, true);
    this.#stopWatching = () => {
      view.removeEventListener('pointerup', onRelease, true);
      this.#stopWatching = null;
    };
    super.handleStart(source, event);
  }

  protected override cleanup(): void {
    this.#stopWatching?.();
    super.cleanup();
  }
}
