import { UnsavedNotice } from '../kit/UnsavedNotice';
import { PageErrorBoundary } from './PageErrorBoundary';
import { ShellRoutes } from './ShellRoutes';
import { TopBar } from './TopBar';

export function AppShell() {
  return (
    <div className="flex h-screen flex-col">
      <TopBar />
      <section className="scrollbar-hide min-h-0 flex-1 overflow-y-auto">
        <PageErrorBoundary>
          <ShellRoutes />
        </PageErrorBoundary>
      </section>
      <UnsavedNotice />
    </div>
  );
}
