// Runs the write benchmark with the interface's packages and module setup
// (a plain object: this folder has no packages of its own).
import { resolve } from 'node:path';

export default {
  root: resolve(import.meta.dirname, '../../ui'),
  test: {
    dir: import.meta.dirname,
    include: ['writes.ts'],
    environment: 'jsdom',
    testTimeout: 1_800_000,
    hookTimeout: 300_000,
  },
};
