// No render fault blanks the window. Two boundaries share one way of failing:
// - the page boundary, around the routes inside the shell, keeps the top bar and
//   shows the failure in the page's place;
// - the window boundary, around everything the interface draws (the shell with its
//   top bar, the sign-in and sign-up pages and the notices they show), shows the
//   failure over the whole window when something outside a page fails.
// Each shows what went wrong and the way back to Today, and tries again on the next
// navigation (any link, also to the same page).
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { Link, useLocation } from 'react-router';

/** Where a boundary stands: in the page's place below the top bar, or over the whole window. */
type Scope = 'page' | 'window';

interface BoundaryProps {
  scope: Scope;
  /** Changes with every navigation. */
  locationKey: string;
  children: ReactNode;
}

interface BoundaryState {
  /** What was thrown (wrapped: anything may be thrown, null too), or null while it renders. */
  failure: { error: unknown } | null;
  /** The navigation the children were last rendered for. */
  locationKey: string | null;
}

const LOG_LINE: Record<Scope, string> = {
  page: 'The page failed to render:',
  window: 'The window failed to render:',
};

class Boundary extends Component<BoundaryProps, BoundaryState> {
  override state: BoundaryState = { failure: null, locationKey: null };

  static getDerivedStateFromError(error: unknown): Partial<BoundaryState> {
    return { failure: { error } };
  }

  static getDerivedStateFromProps(props: BoundaryProps, state: BoundaryState): Partial<BoundaryState> | null {
    return state.locationKey === props.locationKey ? null : { failure: null, locationKey: props.locationKey };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(LOG_LINE[this.props.scope], error, info.componentStack ?? '');
  }

  override render() {
    const { failure } = this.state;
    return failure === null ? this.props.children : <RenderFailure error={failure.error} scope={this.props.scope} />;
  }
}

/** Holds a page of the shell: a fault while it renders leaves the top bar in place. */
export function PageErrorBoundary({ children }: { children: ReactNode }) {
  const { key } = useLocation();
  return (
    <Boundary scope="page" locationKey={key}>
      {children}
    </Boundary>
  );
}

/** Holds everything the interface draws: a fault outside a page still leaves the window its way back. */
export function WindowErrorBoundary({ children }: { children: ReactNode }) {
  const { key } = useLocation();
  return (
    <Boundary scope="window" locationKey={key}>
      {children}
    </Boundary>
  );
}

const FILL: Record<Scope, string> = {
  page: 'h-full',
  window: 'h-screen bg-background text-foreground',
};

function RenderFailure({ error, scope }: { error: unknown; scope: Scope }) {
  const message = error instanceof Error ? error.message : String(error);
  return (
    <main data-page="error" role="alert" className={`flex ${FILL[scope]} flex-col items-center justify-center gap-3 p-6 text-center`}>
      <h1 className="text-2xl font-bold">Something went wrong on this page.</h1>
      <p className="max-w-xl break-words text-foreground/70">{message}</p>
      <Link to="/" className="text-accent underline">
        Back to Today
      </Link>
    </main>
  );
}
