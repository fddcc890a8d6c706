// Edit dialogs that a re-read cannot close. A card or row opens the edit dialog of its
// record; when its list is read again the card may leave the page (its record was
// changed elsewhere and now belongs to another section, day or tab, or was removed),
// and a dialog drawn by the card would go with it, taking what was typed. So the
// dialogs are drawn here, beside the pages, one per record key: the card hands over
// what its dialog shows each time it renders, and the dialog stays open until the
// user closes it, whether its card is still there or not.
import { createContext, Fragment, useCallback, useContext, useLayoutEffect, useState, useSyncExternalStore, type ReactNode } from 'react';

export interface HeldDialogView {
  /** The dialog is open (a dialog kept with its card is drawn closed between openings). */
  open: boolean;
  /** Closes the dialog. */
  close: () => void;
  /** The card that opened it is on the page; false once a re-read took the card away. */
  cardShown: boolean;
}

export type HeldDialogContent = (view: HeldDialogView) => ReactNode;

interface Entry {
  readonly key: string;
  content: HeldDialogContent;
  open: boolean;
  /** The card drawing this record now, or null once none does. */
  card: symbol | null;
  /** Drawn (closed) between openings while its card is shown, so its state outlives an opening. */
  keep: boolean;
}

/** The dialogs held for the pages: a small store that the cards and the holder subscribe to. */
class DialogStore {
  private readonly entries = new Map<string, Entry>();
  private shown: readonly Entry[] = [];
  private readonly listeners = new Set<() => void>();

  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  list = () => this.shown;

  isOpen = (key: string) => this.entries.get(key)?.open ?? false;

  /** Opens the dialog of `key` for the card `card`. */
  show(key: string, card: symbol, content: HeldDialogContent, keep: boolean) {
    const entry = this.entries.get(key);
    if (entry) Object.assign(entry, { content, card, keep, open: true });
    else this.entries.set(key, { key, content, card, keep, open: true });
    this.changed();
  }

  /** The card `card` draws `key` now: a dialog held for that record takes its content. */
  attach(key: string, card: symbol, content: HeldDialogContent, keep: boolean) {
    const entry = this.entries.get(key);
    if (!entry) return;
    Object.assign(entry, { content, card, keep });
    this.changed();
  }

  /** The card `card` left the page: its dialog stays while open, and goes once closed. */
  detach(key: string, card: symbol) {
    const entry = this.entries.get(key);
    if (!entry || entry.card !== card) return;
    entry.card = null;
    if (!entry.open) this.entries.delete(key);
    this.changed();
  }

  close(key: string) {
    const entry = this.entries.get(key);
    if (!entry) return;
    entry.open = false;
    if (!entry.keep || entry.card === null) this.entries.delete(key);
    this.changed();
  }

  private changed() {
    this.shown = [...this.entries.values()].map((entry) => ({ ...entry }));
    for (const listener of this.listeners) listener();
  }
}

const HeldDialogsContext = createContext<DialogStore | null>(null);

/** Draws the held dialogs after `children` (the pages whose cards open them). */
export function HeldDialogs({ children }: { children: ReactNode }) {
  const [store] = useState(() => new DialogStore());
  const entries = useSyncExternalStore(store.subscribe, store.list);
  return (
    <HeldDialogsContext.Provider value={store}>
      {children}
      {entries.map((entry) => (
        <Fragment key={entry.key}>{entry.content({ open: entry.open, close: () => store.close(entry.key), cardShown: entry.card !== null })}</Fragment>
      ))}
    </HeldDialogsContext.Provider>
  );
}

export interface HeldDialogOptions {
  /** Keep the dialog's state between openings for as long as the card is shown. */
  keep?: boolean;
}

/**
 * The edit dialog of the record `key` (unique across the window, e.g. "goal:<id>"),
 * drawn by the enclosing `HeldDialogs` with `content`. Returns whether it is open and
 * the action that opens it.
 */
export function useHeldDialog(key: string, content: HeldDialogContent, { keep = false }: HeldDialogOptions = {}) {
  const store = useContext(HeldDialogsContext);
  if (!store) throw new Error('useHeldDialog needs an enclosing HeldDialogs');
  const [card] = useState(() => Symbol(key));
  const open = useSyncExternalStore(store.subscribe, () => store.isOpen(key));
  // Every render hands the dialog the card's latest record; a card that comes back for
  // a record whose dialog is held (moved to another section) takes it over.
  useLayoutEffect(() => store.attach(key, card, content, keep));
  useLayoutEffect(() => () => store.detach(key, card), [store, key, card]);
  const show = useCallback(() => store.show(key, card, content, keep), [store, key, card, content, keep]);
  return { open, show };
}
