// node scripts/test-summary.mjs RESULTS_DIR [FAILED_SUITE...]
// Prints the run's totals from the JUnit files the suites wrote (ctest, node --test,
// vitest, GoogleTest), each named SUITE.TOOL.xml. A failed suite (named as its file in
// scripts/test.d without ".sh") with no failing test case in its files (it did not
// build, or a tool stopped early) counts as one failed test of its own.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const [dir, ...failedSuites] = process.argv.slice(2);

// Test cases do not nest, so each is the text from its opening tag to its own end.
const testCase = /<testcase\b[^>]*?(?:\/>|>([\s\S]*?)<\/testcase>)/g;

let passed = 0;
let failed = 0;
let skipped = 0;
const failing = new Set();
for (const file of readdirSync(dir).filter((name) => name.endsWith('.xml')).sort()) {
  const suite = file.split('.')[0];
  for (const [whole, body = ''] of readFileSync(join(dir, file), 'utf8').matchAll(testCase)) {
    if (/<(failure|error)\b/.test(body)) {
      failed += 1;
      failing.add(suite);
    } else if (/<skipped\b/.test(body) || /\bstatus="notrun"/.test(whole)) {
      skipped += 1;
    } else {
      passed += 1;
    }
  }
}
for (const suite of failedSuites) {
  console.log(`failed: scripts/test.d/${suite}.sh`);
  if (!failing.has(suite)) failed += 1;
}
console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
