// The drag library's keyboard sensor, except that a keyboard drag begun while the
// previous drop still settles is not lost.
//
// The library refuses to start a drag until the last one has fully ended, which
// for a drop is after its settle animation (about a quarter of a second, longer
// while the page is busy). The key that picks a row up in that time was dropped,
// the arrow after it scrolled the page, and the key meant to drop the row picked it
// up instead, leaving it lifted. Here such a start is held, with the drag's keys
// that follow it, until the drop has settled; then the drag starts and the held
// keys are handed to it in order, each once the one before has taken effect. A
// click, or the focus leaving the row, gives the held start up.
import { KeyboardSensor } from '@dnd-kit/react';

type SensorOptions = ConstructorParameters<typeof KeyboardSensor>[1];
type KeyboardCodes = Required<NonNullable<SensorOptions>>['keyboardCodes'];
type SourceKeyDown = KeyboardSensor['handleSourceKeyDown'];
type Source = Parameters<SourceKeyDown>[1];

/** The longest a held start waits for the drop to settle. */
const SETTLE_LIMIT_MS = 3000;

const nextFrame = () => new Promise<void>((done) => requestAnimationFrame(() => done()));

/** A key's name as the library compares them ("Space" and " " are one key). */
function keyName(key: string): string {
  if (key === ' ' || key === 'Spacebar') return 'space';
  if (/^Key[A-Z]$/.test(key)) return key.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(key)) return key.slice(5);
  return key.toLowerCase();
}

const isOneOf = (event: KeyboardEvent, keys: readonly string[]) => keys.some((key) => keyName(key) === keyName(event.key));

interface Held {
  source: Source;
  options: SensorOptions;
  start: KeyboardEvent;
  /** The drag's keys pressed after the start, in order. */
  keys: KeyboardEvent[];
  givenUp: boolean;
}

export class SettlingKeyboardSensor extends KeyboardSensor {
  #held: Held | null = null;

  constructor(...args: ConstructorParameters<typeof KeyboardSensor>) {
    super(...args);
    const startWhenIdle: SourceKeyDown = this.handleSourceKeyDown;
    this.handleSourceKeyDown = (event, source, options) => {
      if (this.#held || this.manager.dragOperation.status.idle || !this.#startsDrag(event, source, options)) {
        startWhenIdle(event, source, options);
        return;
      }
      event.preventDefault();
      event.stopImmediatePropagation();
      void this.#holdStart({ source, options, start: event, keys: [], givenUp: false });
    };
  }

  #codes(options: SensorOptions): KeyboardCodes {
    return options?.keyboardCodes ?? KeyboardSensor.defaults.keyboardCodes;
  }

  /** Whether the library would start a drag with `event` if no drop were settling. */
  #startsDrag(event: KeyboardEvent, source: Source, options: SensorOptions): boolean {
    if (this.disabled || event.defaultPrevented || source.disabled || !(event.target instanceof Element)) return false;
    if (!isOneOf(event, this.#codes(options).start)) return false;
    const preventActivation = options?.preventActivation ?? KeyboardSensor.defaults.preventActivation;
    return !preventActivation(event, source);
  }

  async #holdStart(held: Held) {
    this.#held = held;
    const codes = this.#codes(held.options);
    const dragKeys = [...codes.end, ...codes.cancel, ...codes.up, ...codes.down, ...codes.left, ...codes.right];
    const element = held.source.handle ?? held.source.element;
    const giveUp = () => {
      held.givenUp = true;
    };
    // Ahead of the library's own key handler of a drag, which listens on the
    // document too: keys pressed while held ones are still handed over wait their turn.
    const onKey = (event: KeyboardEvent) => {
      if (!isOneOf(event, dragKeys)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      held.keys.push(event);
    };
    const onFocus = (event: FocusEvent) => {
      if (event.target !== element) giveUp();
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', giveUp, true);
    document.addEventListener('focusin', onFocus, true);
    try {
      const { status } = this.manager.dragOperation;
      const limit = performance.now() + SETTLE_LIMIT_MS;
      while (!status.idle && !held.givenUp && performance.now() < limit) await nextFrame();
      document.removeEventListener('pointerdown', giveUp, true);
      document.removeEventListener('focusin', onFocus, true);
      if (held.givenUp || !status.idle || !element?.isConnected || held.source.disabled) return;
      this.handleStart(held.start, held.source, held.options);
      await this.#replay(held);
    } finally {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', giveUp, true);
      document.removeEventListener('focusin', onFocus, true);
      this.#held = null;
    }
  }

  /** Hands the held keys to the drag that has started, each once the one before has taken effect. */
  async #replay(held: Held) {
    const { dragOperation } = this.manager;
    const ours = () => dragOperation.status.dragging && dragOperation.source?.id === held.source.id;
    for (let key = held.keys.shift(); key; key = held.keys.shift()) {
      // A move needs the dragged row measured, which follows the drag's start.
      const limit = performance.now() + SETTLE_LIMIT_MS;
      while (!(ours() && dragOperation.shape) && !dragOperation.status.idle && performance.now() < limit) await nextFrame();
      if (!ours()) return;
      this.handleKeyDown(key, held.source, held.options);
      await this.manager.renderer.rendering;
      await nextFrame();
    }
  }
}
