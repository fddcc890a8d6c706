import { OwedPullNotice } from '../account/OwedPullNotice';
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
          <ShellRoutes />
        </PageErrorBoundary>
      </section>
      <UnsavedNotice />
      <OwedPullNotice />
    </div>
  );
}
