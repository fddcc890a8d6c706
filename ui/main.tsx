import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import './shell/appearance/fontFaces';
import './main.css';
import { App } from './shell/App';
import { beforeWindowCloses, queryClient, writesSettled } from './data';

// Closing the desktop window waits until the changes the page shows as done are written.
beforeWindowCloses(writesSettled);

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <BrowserRouter>
        <QueryClientProvider client={queryClient}>
          <App />
        </QueryClientProvider>
      </BrowserRouter>
    </StrictMode>,
  );
}
