import { useQuery } from '@tanstack/react-query';
import { LoaderCircle } from 'lucide-react';
import { useEffect } from 'react';
import { Route, Routes } from 'react-router';
import { AppearanceProviders } from './appearance/AppearanceProviders';
import { AppShell } from './AppShell';
import { isDesktopApp, signedInUserQuery } from '../data';
import { LoginPage, SignupPage } from './pages';
import { WindowErrorBoundary } from './RenderErrorBoundary';
import { startUpdateCheck } from './startUpdateCheck';

function FirstLoadSpinner() {
  return (
    <div className="flex h-screen w-screen items-center justify-center" data-loading="">
      <LoaderCircle className="h-8 w-8 animate-spin" aria-label="Loading" />
    </div>
  );
}

/**
 * Inside the desktop program every page is open; in a browser every page but
 * the two account pages needs a signed-in user, and the sign-in page stands in
 * for them without changing the address.
 */
export function App() {
  useEffect(startUpdateCheck, []);
  const desktop = isDesktopApp();
  const user = useQuery(signedInUserQuery());

  const open = desktop || Boolean(user.data);
  return (
    <WindowErrorBoundary>
      {!desktop && user.isPending ? (
        <FirstLoadSpinner />
      ) : (
        <AppearanceProviders>
          <Routes>
            <Route path="/authenticate/login" element={<LoginPage />} />
            <Route path="/authenticate/signup" element={<SignupPage />} />
            <Route path="*" element={open ? <AppShell /> : <LoginPage />} />
          </Routes>
        </AppearanceProviders>
      )}
    </WindowErrorBoundary>
  );
}
