export function NotFoundPage() {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center">
      <h1 className="text-2xl font-bold">404 - Page Not Found</h1>
      <p>The page you are looking for does not exist.</p>
      {/* A plain page link: following it loads the interface afresh. */}
      <a href="/" className="text-accent underline">
        Go back to the home page
      </a>
    </div>
  );
}
