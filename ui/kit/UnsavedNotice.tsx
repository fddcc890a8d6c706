// Tells the user that a change the page had shown as done was not stored. It stays
// until dismissed; a further failure announces it again.
import { ShellNotice } from './ShellNotice';
import { dismissUnsaved, useUnsavedCount } from './unsavedChanges';

export function UnsavedNotice() {
  const told = useUnsavedCount();
  if (told === 0) return null;
  return (
    <ShellNotice key={told} role="alert" onDismiss={dismissUnsaved}>
      The change was not saved.
    </ShellNotice>
  );
}
