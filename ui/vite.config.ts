import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vite';

// The built files are embedded in the desktop program and served from its own
// origin. Every asset is bundled locally and loaded by an absolute path, so a
// page opened at a deep route (a day of the calendar) still finds them.
export default defineConfig({
  base: '/',
  plugins: [tailwindcss()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    sourcemap: false,
    // One main script by design: it is read from the program itself, not the network.
    chunkSizeWarningLimit: 1024,
    rolldownOptions: {
      // React libraries mark their modules "use client"; a single-page build has
      // no server part, so the note that the mark is dropped says nothing.
      onLog(level, log, handler) {
        if (log.code === 'MODULE_LEVEL_DIRECTIVE') return;
        handler(level, log);
      },
    },
  },
});
