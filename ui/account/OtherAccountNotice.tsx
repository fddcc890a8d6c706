// Shown on the sign-in and sign-up pages of the desktop program when this
// computer's data belongs to another account than the one that just signed in
// (which is signed out here again): sign in as the owner to keep and sync the
// data, or remove it from this computer and go on as the new account.
import { LogIn, Trash2, Users } from 'lucide-react';
import { Button, Modal } from '../kit';
import { FormError } from './AuthLayout';
import { changesText, unsyncedText, type OtherAccountData } from './localOwner';
import { ownerName } from './sync';
import type { OtherAccount } from './useOtherAccount';

export interface OtherAccountNoticeProps {
  data: OtherAccountData;
  /** What the page's useOtherAccount holds: progress, failure, the second confirmation, the ways on. */
  account: Pick<OtherAccount, 'busy' | 'error' | 'confirming' | 'setConfirming' | 'remove' | 'cancel'>;
  /** The address of the account that signed in (or up). */
  newEmail: string;
  onSignInAsOwner: () => void;
}

export function OtherAccountNotice({ data, account, newEmail, onSignInAsOwner }: OtherAccountNoticeProps) {
  const { busy, error, confirming, setConfirming } = account;
  const owner = ownerName(data.owner);
  const pending = data.seen.count;

  // Removing unsynced changes asks once more.
  const remove = () => {
    if (pending > 0) setConfirming(true);
    else account.remove();
  };

  return (
    <div className="flex flex-col gap-6" data-other-account="">
      <div className="flex gap-3 rounded-xl border border-amber-500/60 bg-amber-500/10 p-4">
        <Users className="mt-1 shrink-0 text-amber-500" size={22} aria-hidden="true" />
        <div className="flex min-w-0 flex-col gap-2">
          <h1 className="text-xl font-bold">This computer holds another account's data</h1>
          <p className="text-sm break-words text-foreground/70">
            The data here belongs to <strong className="text-foreground">{owner}</strong>. {unsyncedText(pending)}
          </p>
        </div>
      </div>
      <p className="text-sm break-words text-foreground/70">
        Sign in as that account to keep {pending > 0 ? 'and sync its changes' : 'its data'}, or remove its data from
        this computer to continue as {newEmail}.
      </p>
      <div className="flex flex-col gap-2">
        <Button onClick={onSignInAsOwner} disabled={busy} className="flex items-center justify-center gap-2 py-2">
          <LogIn size={16} aria-hidden="true" />
          <span className="truncate">Sign in as {owner}</span>
        </Button>
        <Button variant="outline" onClick={remove} disabled={busy} className="flex items-center justify-center gap-2 py-2">
          <Trash2 size={16} aria-hidden="true" />
          Remove its data and continue
        </Button>
        <FormError text={error} />
      </div>
      <button
        type="button"
        onClick={account.cancel}
        disabled={busy}
        className="self-start text-sm text-accent-foreground underline-offset-4 hover:underline disabled:opacity-50"
      >
        Cancel
      </button>
      <Modal open={confirming} onClose={() => setConfirming(false)}>
        <div className="flex flex-col gap-4 p-6" data-remove-confirm="">
          <h2 className="text-xl font-bold">Delete {changesText(pending)}?</h2>
          <p className="text-sm break-words text-foreground/70">
            {pending === 1 ? '1 change' : `${pending} changes`} of {owner} {pending === 1 ? 'was' : 'were'} never synced.
            Removing the data from this computer deletes {pending === 1 ? 'it' : 'them'} for good.
          </p>
          <div className="flex justify-end gap-2">
            <Button variant="outline" onClick={() => setConfirming(false)}>
              Cancel
            </Button>
            <Button
              variant="danger"
              disabled={busy}
              onClick={() => {
                setConfirming(false);
                account.remove();
              }}
            >
              Delete and continue
            </Button>
          </div>
        </div>
      </Modal>
    </div>
  );
}
