// A sheet too large for a tab, written by the page into a picked file as it
// is made: the rate (MB/s, from «Продолжить» to the page saying it is saved)
// and the peak memory of the browser's processes meanwhile (their resident
// sets from /proc, sampled every 50 ms: the page's renderer, where its worker
// and engine run, and all of Chromium's processes together), and the page's
// longest task meanwhile (none is reported under 50 ms). The save dialog
// answers with a file of the origin's private file system (web/tests/page.mjs).
// Needs the site (bash scripts/web.sh) and the release build's sheet_oracle,
// which the test harness asks for. Usage:
//   node bench/web/measure-stream.mjs [ROWS...]   (default 5000000 40000000)
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));
process.env.WEB_SITE ??= join(root, 'build/web/site');
process.env.SHEET_ORACLE ??= join(root, 'build/release/web/sheet_oracle');
const { openSite } = await import('../../web/tests/harness.mjs');
const { answerSaveDialog, loadPage, typeInto } = await import('../../web/tests/page.mjs');
const rowCounts = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [5000000, 40000000];
const kMiB = 1024 * 1024;

// Every process below this one, with its parent and command line.
function processes() {
  const found = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const status = readFileSync(`/proc/${name}/status`, 'utf8');
      const rss = Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0) * 1024;
      found.set(Number(name), { parent, rss, command: readFileSync(`/proc/${name}/cmdline`, 'utf8') });
    } catch {
      // ended meanwhile
    }
  }
  const mine = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, info] of found) {
      if (!mine.has(pid) && mine.has(info.parent)) {
        mine.add(pid);
        grew = true;
      }
    }
  }
  mine.delete(process.pid);
  return [...mine].map((pid) => found.get(pid)).filter((info) => info.command.includes('chrom'));
}

const site = await openSite();
await site.context.addInitScript(answerSaveDialog);
const page = await loadPage(site);
const cdp = await site.context.newCDPSession(page);
// Room for the largest sheet the price list allows in the private file system.
await cdp.send('Storage.overrideQuotaForOrigin', { origin: site.origin, quotaSize: 64 * 1024 * kMiB });
await page.evaluate(() => {
  window.longestTask = 0;
  new PerformanceObserver((list) => {
    for (const task of list.getEntries()) window.longestTask = Math.max(window.longestTask, task.duration);
  }).observe({ type: 'longtask' });
});
console.log('| rows | file | time | rate | renderer RSS: before, peak | all of Chromium: before, peak | page\'s longest task |');
console.log('|---|---|---|---|---|---|---|');
for (const rows of rowCounts) {
  await page.evaluate(async () => {
    const dir = await navigator.storage.getDirectory();
    for await (const name of dir.keys()) await dir.removeEntry(name);
  });
  await typeInto(page, 'Тираж от', '1');
  await typeInto(page, 'Тираж до', String(rows));
  await typeInto(page, 'Шаг расчета:', '1');
  const sample = () => {
    const all = processes();
    const renderer = all.filter((p) => p.command.includes('--type=renderer')).reduce((m, p) => Math.max(m, p.rss), 0);
    return { renderer, total: all.reduce((sum, p) => sum + p.rss, 0) };
  };
  const before = sample();
  const peak = { ...before };
  const sampler = setInterval(() => {
    const now = sample();
    peak.renderer = Math.max(peak.renderer, now.renderer);
    peak.total = Math.max(peak.total, now.total);
  }, 50);
  await page.getByRole('button', { name: 'Рассчитать' }).click();
  await page.evaluate(() => { window.longestTask = 0; });
  const start = performance.now();
  await page.getByRole('alertdialog').getByRole('button', { name: 'Продолжить' }).click();
  await page.waitForFunction(() => !document.getElementById('progress').hidden);
  await page.waitForFunction(() => !document.getElementById('result').hidden || document.getElementById('alert').textContent,
    null, { timeout: 0 });
  const seconds = (performance.now() - start) / 1000;
  clearInterval(sampler);
  const size = await page.evaluate(async () =>
    (await (await (await navigator.storage.getDirectory()).getFileHandle('1.htm')).getFile()).size);
  const longest = await page.evaluate(() => window.longestTask);
  const mib = (bytes) => `${(bytes / kMiB).toFixed(0)} MiB`;
  console.log(`| ${rows} | ${(size / 1e9).toFixed(2)} GB | ${seconds.toFixed(1)} s | ${(size / 1e6 / seconds).toFixed(0)} MB/s | ` +
    `${mib(before.renderer)}, ${mib(peak.renderer)} | ${mib(before.total)}, ${mib(peak.total)} | ` +
    `${longest ? `${longest.toFixed(0)} ms` : 'none over 50 ms'} |`);
}
await site.close();
