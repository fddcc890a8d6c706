import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vite';

// The built files are embedded in the desktop program and served from its own
// origin, so every asset is bundled locally and paths stay relative.
export default defineConfig({
  base: './',
  plugins: [tailwindcss()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    sourcemap: false,
  },
});
