import { AccountChangedNotice } from '../account/AccountChangedNotice';
import { OwedPullNotice } from '../account/OwedPullNotice';
import { HeldDialogs } from '../kit/HeldDialogs';
import { ShellNotices } from '../kit/ShellNotice';
import { UnsavedNotice } from '../kit/UnsavedNotice';
import { PageErrorBoundary } from './RenderErrorBoundary';
import { ShellRoutes } from './ShellRoutes';
import { TopBar } from './TopBar';
import { useOpensAtTop } from './useOpensAtTop';

export function AppShell() {
  const pageArea = useOpensAtTop<HTMLElement>();
  return (
    <div className="flex h-screen flex-col">
      <TopBar />
      <section ref={pageArea} className="scrollbar-hide min-h-0 flex-1 overflow-y-auto">
        <PageErrorBoundary>
          {/* The pages' edit dialogs, which a re-read of a page's list never closes. */}
          <HeldDialogs>
            <ShellRoutes />
          </HeldDialogs>
        </PageErrorBoundary>
      </section>
      <ShellNotices>
        <UnsavedNotice />
        <OwedPullNotice />
        <AccountChangedNotice />
      </ShellNotices>
    </div>
  );
}
