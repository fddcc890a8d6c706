// The settings page: the account (or the local-only notice), the cloud sync and
// the appearance.
import { useQuery } from '@tanstack/react-query';
import dayjs from 'dayjs';
import { CloudOff, KeyRound, LogIn, LogOut, Mail, UserPlus } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { signedInUserQuery, type SignedInUser } from '../data';
import { Button, Modal } from '../kit';
import { FontPicker } from '../shell/appearance/FontPicker';
import { PalettePicker } from '../shell/appearance/PalettePicker';
import { ThemeSwitcher } from '../shell/appearance/ThemeSwitcher';
import { userMenuValues } from '../shell/userMenuValues';
import { AccountInfoForm } from './AccountInfoForm';
import { ChangeEmailModal } from './ChangeEmailModal';
import { ChangePasswordModal } from './ChangePasswordModal';
import { SyncPanel } from './SyncPanel';
import { useSignOut } from './useSignOut';

/** "MMM D, YYYY" in local time, or null without a creation date. */
export function memberSince(user: Pick<SignedInUser, 'created_at'>): string | null {
  return user.created_at ? dayjs(user.created_at).format('MMM D, YYYY') : null;
}

/** The log-out's question about changes that would be deleted unsynced. */
export function unsyncedLogOutText(pending: number, signedOut: boolean): string {
  const changes = pending === 1 ? '1 change' : `${pending} changes`;
  const them = pending === 1 ? 'it' : 'them';
  if (signedOut) {
    return `${changes} could not be pushed to the cloud, and you are now signed out. Logging out deletes ${them} from this device for good; Cancel keeps ${them} here until you sign in again.`;
  }
  return `${changes} could not be pushed to the cloud. Logging out deletes ${them} from this device for good.`;
}

function Group({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-3">
      <h2 className="text-xs font-semibold tracking-wider text-foreground/60 uppercase">{title}</h2>
      {children}
    </section>
  );
}

function Box({ children, className = '' }: { children: ReactNode; className?: string }) {
  return <div className={`rounded-xl border border-foreground/10 p-5 ${className}`}>{children}</div>;
}

function BoxHeading({ title, line }: { title: string; line: string }) {
  return (
    <div className="mb-3">
      <h3 className="font-semibold">{title}</h3>
      <p className="text-sm text-foreground/60">{line}</p>
    </div>
  );
}

function LocalOnlyNotice() {
  const navigate = useNavigate();
  return (
    <div className="flex gap-4 rounded-xl border border-amber-500/60 bg-amber-500/10 p-5" data-local-only="">
      <CloudOff className="shrink-0 text-amber-500" size={24} aria-hidden="true" />
      <div className="flex flex-col gap-3">
        <h2 className="font-semibold">Your data is saved locally only</h2>
        <p className="text-sm text-foreground/70">
          You haven't signed in yet, so everything you create stays on this device. Sign in or create an account to sync
          your data to the cloud and keep it safe across devices.
        </p>
        <div className="flex gap-2">
          <Button onClick={() => void navigate('/authenticate/login')} className="flex items-center gap-2">
            <LogIn size={16} aria-hidden="true" />
            Sign in
          </Button>
          <Button variant="outline" onClick={() => void navigate('/authenticate/signup')} className="flex items-center gap-2">
            <UserPlus size={16} aria-hidden="true" />
            Create account
          </Button>
        </div>
      </div>
    </div>
  );
}

function AccountGroup({ user, onChangeEmail, onChangePassword }: { user: SignedInUser; onChangeEmail: () => void; onChangePassword: () => void }) {
  const { localPart, email } = userMenuValues(user);
  const since = memberSince(user);
  const signOut = useSignOut(user);
  const state = signOut.state;
  return (
    <Group title="Account">
      <Box>
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div className="flex min-w-0 items-center gap-3">
            <span className="flex h-12 w-12 shrink-0 items-center justify-center rounded-full bg-accent-foreground text-lg font-bold text-background uppercase">
              {Array.from(localPart)[0] ?? ''}
            </span>
            <div className="min-w-0">
              <p className="truncate font-semibold">{localPart}</p>
              <p className="truncate text-sm text-foreground/60">{email}</p>
            </div>
          </div>
          <div className="flex flex-col items-end gap-1">
            <div className="flex gap-1">
              <Button variant="ghost" onClick={onChangeEmail} className="flex items-center gap-2 text-sm">
                <Mail size={16} aria-hidden="true" />
                Change email
              </Button>
              <Button variant="ghost" onClick={onChangePassword} className="flex items-center gap-2 text-sm">
                <KeyRound size={16} aria-hidden="true" />
                Change password
              </Button>
            </div>
            {since && <p className="text-xs text-foreground/50">Member since {since}</p>}
          </div>
        </div>
        <hr className="my-4 border-foreground/10" />
        <div className="flex flex-wrap items-center gap-3">
          <Button variant="danger" onClick={signOut.start} disabled={state.kind === 'working'} className="flex items-center gap-2">
            <LogOut size={16} aria-hidden="true" />
            Log out
          </Button>
          {state.kind === 'error' && (
            <p role="alert" className="text-sm text-red-500">
              {state.message}
            </p>
          )}
        </div>
      </Box>
      <AccountInfoForm />
      <Modal open={state.kind === 'confirm'} onClose={signOut.cancel}>
        {state.kind === 'confirm' && (
          <div className="flex flex-col gap-4 p-6" data-unsynced-confirm="">
            <h2 className="text-xl font-bold">Log out with unsynced changes?</h2>
            <p className="text-sm text-foreground/70">{unsyncedLogOutText(state.pending, state.signedOut)}</p>
            <div className="flex justify-end gap-2">
              <Button variant="outline" onClick={signOut.cancel}>
                Cancel
              </Button>
              <Button variant="danger" onClick={signOut.confirm}>
                Log out anyway
              </Button>
            </div>
          </div>
        )}
      </Modal>
    </Group>
  );
}

export function SettingsPage() {
  const user = useQuery(signedInUserQuery());
  const [emailOpen, setEmailOpen] = useState(false);
  const [passwordOpen, setPasswordOpen] = useState(false);
  const signedIn = user.data ?? null;
  return (
    <main data-page="settings" className="flex flex-col gap-6 p-6">
      <h1 className="text-2xl font-bold">Settings</h1>
      <div className="flex max-w-2xl flex-col gap-8">
        {!user.isPending && !signedIn && <LocalOnlyNotice />}
        {signedIn && (
          <>
            <AccountGroup user={signedIn} onChangeEmail={() => setEmailOpen(true)} onChangePassword={() => setPasswordOpen(true)} />
            <Group title="Sync">
              <Box>
                <BoxHeading title="Cloud Sync" line="Push your local changes to the cloud." />
                <SyncPanel />
              </Box>
            </Group>
          </>
        )}
        <Group title="Appearance">
          <Box>
            <BoxHeading title="Theme" line="Choose how Vantrel looks. Select a single theme or sync with your system setting." />
            <ThemeSwitcher />
          </Box>
          <Box>
            <BoxHeading title="Font" line="Pick a font for the interface. Each preview is rendered in its own typeface." />
            <FontPicker />
          </Box>
          <Box>
            <BoxHeading
              title="Color Palette"
              line="Choose a color palette for the interface. Each palette adapts to your current light or dark theme."
            />
            <PalettePicker />
          </Box>
        </Group>
      </div>
      <ChangeEmailModal currentEmail={signedIn?.email ?? ''} isOpen={emailOpen} onClose={() => setEmailOpen(false)} />
      <ChangePasswordModal isOpen={passwordOpen} onClose={() => setPasswordOpen(false)} />
    </main>
  );
}
