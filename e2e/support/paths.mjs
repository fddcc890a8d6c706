import { fileURLToPath } from 'node:url';

export const repoRoot = fileURLToPath(new URL('../../', import.meta.url));

/** The test host whose embedded files are the built interface (scripts/test.d/60-ui-e2e.sh). */
export const testhostBinary =
  process.env.VANTREL_UI_TESTHOST ?? `${repoRoot}build/ui-e2e/host/testhost/vantrel-testhost`;

/** The built kit test page. */
export const kitPageDir = process.env.VANTREL_KIT_PAGE ?? `${repoRoot}build/ui-e2e/kit-page`;

/** The desktop program embedding the built interface. */
export const programBinary = process.env.VANTREL_UI_PROGRAM ?? `${repoRoot}build/ui-e2e/host/vantrel`;
