// The page as a user meets it: its fields by their labels, its commands by
// their names, the sheet it opens in a new tab.
import assert from 'node:assert/strict';
import { openSite } from './harness.mjs';

// The page loaded, with its form shown and, where `controlled`, its service
// worker serving it.
export async function loadPage(site, { controlled = false } = {}) {
  await site.page.goto(`${site.origin}/`);
  if (controlled) {
    await site.page.evaluate(() => navigator.serviceWorker.ready);
    if (!(await site.page.evaluate(() => Boolean(navigator.serviceWorker.controller)))) await site.page.reload();
  }
  await site.page.waitForFunction(() => !document.getElementById('calculate').disabled);
  return site.page;
}

// The field with this caption (its label's text).
export const field = (page, caption) => page.getByLabel(caption, { exact: true });

// Types `text` into the field as a user does: its old text selected and
// replaced, then the focus moved on, which commits a list's text.
export async function typeInto(page, caption, text) {
  const box = field(page, caption);
  await box.fill(text);
  await box.dispatchEvent('change');
}

// Presses «Рассчитать» and waits for the sheet's tab: its URL, title and bytes.
export async function calculateToTab(page, press = () => page.getByRole('button', { name: 'Рассчитать' }).click()) {
  const [tab] = await Promise.all([page.context().waitForEvent('page'), press()]);
  await tab.waitForURL(/\/1\.htm$/);
  await tab.waitForLoadState();
  const bytes = Buffer.from(await tab.evaluate(async () => Array.from(new Uint8Array(await (await fetch(location.href)).arrayBuffer()))));
  return { tab, title: await tab.title(), bytes };
}

export function assertNoFaults(site) {
  assert.deepEqual(site.faults, []);
}

// Runs `body` on a site of its own, which it closes whatever happens, then
// asks that the page did nothing it must never do.
export async function withSite(options, body) {
  const site = await openSite(options);
  try {
    await body(site);
  } finally {
    await site.close();
  }
  assertNoFaults(site);
}

// The browser's save dialog (showSaveFilePicker), which Playwright cannot
// answer, answered as window.pickerAnswer says: 'pick' gives a file of the
// origin's private file system by the suggested name, created empty as the
// browser's dialog leaves a picked file; 'dismiss' is the user's cancel.
// Like the browser's, it refuses a call without the user's activation. Its
// calls are kept in window.pickerCalls. For context.addInitScript.
export function answerSaveDialog() {
  window.pickerAnswer = 'pick';
  window.pickerCalls = [];
  window.showSaveFilePicker = async (options) => {
    window.pickerCalls.push({ options, activated: navigator.userActivation.isActive });
    if (!navigator.userActivation.isActive) throw new DOMException('Must be handling a user gesture.', 'SecurityError');
    if (window.pickerAnswer === 'dismiss') throw new DOMException('The user aborted a request.', 'AbortError');
    const root = await navigator.storage.getDirectory();
    const file = await root.getFileHandle(options.suggestedName, { create: true });
    await (await file.createWritable()).close();
    return file;
  };
}
