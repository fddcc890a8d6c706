// Keeps a page that fails to render from taking the whole window with it: the
// shell's top bar stays, and the page's place shows what went wrong and the way back
// to Today. The next navigation (any link, also to the same page) tries the page again.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { Link, useLocation } from 'react-router';

interface BoundaryProps {
  /** Changes with every navigation. */
  locationKey: string;
  children: ReactNode;
}

interface BoundaryState {
  /** What the page threw (wrapped: anything may be thrown, null too), or null while it renders. */
  failure: { error: unknown } | null;
  /** The navigation the page was last rendered for. */
  locationKey: string | null;
}

class Boundary extends Component<BoundaryProps, BoundaryState> {
  override state: BoundaryState = { failure: null, locationKey: null };

  static getDerivedStateFromError(error: unknown): Partial<BoundaryState> {
    return { failure: { error } };
  }

  static getDerivedStateFromProps(props: BoundaryProps, state: BoundaryState): Partial<BoundaryState> | null {
    return state.locationKey === props.locationKey ? null : { failure: null, locationKey: props.locationKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('The page failed to render:', error, info.componentStack ?? '');
  }

  override render() {
    const { failure } = this.state;
    return failure === null ? this.props.children : <PageFailure error={failure.error} />;
  }
}

export function PageErrorBoundary({ children }: { children: ReactNode }) {
  const { key } = useLocation();
  return <Boundary locationKey={key}>{children}</Boundary>;
}

function PageFailure({ error }: { error: unknown }) {
  const message = error instanceof Error ? error.message : String(error);
  return (
    <main data-page="error" role="alert" className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center">
      <h1 className="text-2xl font-bold">Something went wrong on this page.</h1>
      <p className="max-w-xl break-words text-foreground/70">{message}</p>
      <Link to="/" className="text-accent underline">
        Back to Today
      </Link>
    </main>
  );
}
