// What every test of the page shares: the built site served by web/serve.mjs
// with the page's headers, Debian's chromium driven by playwright-core (never
// a browser of Playwright's own), and the desktop's sheet for the same texts
// (sheet_oracle).
import { execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const site = process.env.WEB_SITE;
const oracle = process.env.SHEET_ORACLE;
if (!site || !oracle) throw new Error('WEB_SITE and SHEET_ORACLE name the built site and the native sheet');

// The chromium found on PATH, or the one CHROMIUM names, by its full path.
function chromiumPath() {
  const named = process.env.CHROMIUM || 'chromium';
  if (named.includes('/')) return named;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    const path = join(folder, named);
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {
      // not in this folder
    }
  }
  throw new Error(`no ${named} on PATH (scripts/deps.sh --test installs Debian's chromium)`);
}

// Chromium without its own traffic to the outside (this machine has no network).
const kChromiumFlags = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// The order's texts in the order form's numbering (order/Fields.h), and the
// window's start values.
export const kTextNames = [
  'runFrom', 'runTo', 'step', 'format', 'pages', 'rolls', 'pageCoefficient', 'rollWidth', 'paperKind', 'density',
  'price',
];
export const kStartTexts = {
  runFrom: '10000', runTo: '20000', step: '1000', format: 'А3', pages: '8', rolls: '1', pageCoefficient: '1',
  rollWidth: '840', paperKind: 'Газетная', density: '45,5', price: '26,7',
};
export const textsOf = (order) => kTextNames.map((name) => order[name] ?? kStartTexts[name]);

// The desktop's sheet of `order` (Buffer), or its refusal ("refused F P").
export function nativeSheet(order) {
  try {
    return execFileSync(oracle, textsOf(order), { maxBuffer: 1 << 30 });
  } catch (error) {
    if (error.status === 3) return error.stdout.toString().trim();
    throw error;
  }
}

// A served site and a browser on it. `faults` gathers what a page must never
// do: errors in its console (CSP violations among them), uncaught exceptions,
// requests outside its own origin and requests that fail.
export async function openSite({ viewport = { width: 1280, height: 800 }, serviceWorkers = 'block' } = {}) {
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = mkdtempSync(join(tmpdir(), 'web-test-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: kChromiumFlags,
    viewport,
    serviceWorkers,
    locale: 'ru-RU',
  });
  const faults = [];
  const watch = (page) => {
    // A failed load is judged by its address below.
    page.on('console', (message) => {
      if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) {
        faults.push(`console: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => faults.push(`exception: ${error.message}`));
  };
  context.on('page', watch);
  // The sheet's tab asks for the origin's icon, which the site does not have.
  context.on('response', (response) => {
    if (response.status() >= 400 && new URL(response.url()).pathname !== '/favicon.ico') {
      faults.push(`response ${response.status()}: ${response.url()}`);
    }
  });
  context.on('request', (request) => {
    const url = new URL(request.url());
    if (url.origin !== origin && !['blob:', 'data:'].includes(url.protocol)) faults.push(`request: ${url}`);
  });
  const page = context.pages()[0] ?? (await context.newPage());
  watch(page);
  return {
    origin,
    context,
    page,
    faults,
    async close() {
      await context.close();
      await new Promise((resolve) => server.close(resolve));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
