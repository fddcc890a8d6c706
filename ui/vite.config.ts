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
  },
});
