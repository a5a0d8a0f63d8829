// The page's figures (medians), side by side with the native engine in one run:
//   - the 100 000- and 1 000 000-row sheets made in the page's worker in
//     Chromium (the engine alone, and into a Blob as the page makes it)
//     against the native engine (into memory through the same pipe, and saved
//     by the desktop's command);
//   - the page's weight, each file and all of them gzipped;
//   - the time from the start of loading to the first calculation the page
//     shows (its cost line), with an empty cache;
//   - the longest task of the page's own thread while it makes a
//     1 000 000-row sheet.
// Needs the site (bash scripts/web.sh) and the release build
// (build/release/bench/web_sheet_native). Usage: node bench/web/measure-web.mjs [REPEATS]
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));
process.env.WEB_SITE ??= join(root, 'build/web/site');
process.env.SHEET_ORACLE ??= join(root, 'build/release/web/sheet_oracle');
const native = join(root, 'build/release/bench/web_sheet_native');
const repeats = Number(process.argv[2] ?? 5);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(1);

// The site with the benchmark's worker beside the page's files.
const site = mkdtempSync(join(tmpdir(), 'web-bench-'));
cpSync(process.env.WEB_SITE, site, { recursive: true });
cpSync(fileURLToPath(new URL('bench-worker.js', import.meta.url)), join(site, 'bench-worker.js'));
process.env.WEB_SITE = site;
const { openSite, textsOf } = await import('../../web/tests/harness.mjs');

console.log('| sheet | native, into memory | native, saved (desktop) | page worker, engine: first, later | page worker, Blob | worker / native (later runs) |');
console.log('|---|---|---|---|---|---|');
const browser = await openSite();
await browser.page.goto(`${browser.origin}/`);
for (const rows of [100000, 1000000]) {
  const texts = textsOf({ runFrom: '1', runTo: String(rows), step: '1' });
  const wasm = await browser.page.evaluate(
    ([t, n]) => new Promise((resolve, reject) => {
      const worker = new Worker('bench-worker.js', { type: 'module' });
      worker.onerror = (e) => reject(new Error(e.message));
      worker.onmessage = ({ data }) => { worker.terminate(); resolve(data); };
      worker.postMessage({ texts: t, repeats: n });
    }),
    [texts, repeats],
  );
  const own = JSON.parse(execFileSync(native, [String(rows), String(repeats)]).toString());
  // The first sheet runs on the browser's first compilation of the module;
  // the later ones on its optimized code.
  const later = wasm.dropMs.slice(1);
  if (own.bytes !== wasm.bytes) throw new Error(`sizes differ: native ${own.bytes}, page ${wasm.bytes}`);
  console.log(`| ${rows} rows, ${(own.bytes / 1e6).toFixed(1)} MB | ${ms(median(own.produceMs))} ms | ` +
    `${ms(median(own.saveMs))} ms | ${ms(wasm.dropMs[0])} ms, ${ms(median(later))} ms | ${ms(median(wasm.blobMs))} ms | ` +
    `${(median(later) / median(own.produceMs)).toFixed(2)}× (Blob ${(median(wasm.blobMs) / median(own.produceMs)).toFixed(2)}×) |`);
}
await browser.close();

console.log('\n| file | bytes | gzip |');
console.log('|---|---|---|');
let total = 0;
let gzipped = 0;
for (const name of readdirSync(process.env.WEB_SITE).filter((n) => n !== 'bench-worker.js').sort()) {
  const bytes = readFileSync(join(process.env.WEB_SITE, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  gzipped += packed;
  console.log(`| ${name} | ${bytes.length} | ${packed} |`);
}
console.log(`| all | ${total} | ${gzipped} (${(gzipped / 1024).toFixed(1)} KiB) |`);

// Load to the first calculation: a fresh profile each time.
const loads = [];
for (let i = 0; i < repeats; ++i) {
  const fresh = await openSite();
  await fresh.page.goto(`${fresh.origin}/`);
  await fresh.page.waitForFunction(() => document.getElementById('quote')?.textContent.trim() !== '');
  loads.push(await fresh.page.evaluate(() => performance.now()));
  await fresh.close();
}
console.log(`\nload to the first calculation: median ${ms(median(loads))} ms of ${repeats} (${loads.map(ms).join(', ')})`);
// The page's own thread while it makes a 1 000 000-row sheet through its form:
// its tasks over 50 ms (the browser's long tasks), from «Рассчитать» to the
// sheet's links.
const { loadPage, typeInto } = await import('../../web/tests/page.mjs');
const longest = [];
for (let i = 0; i < repeats; ++i) {
  const visit = await openSite({ serviceWorkers: 'allow' });
  const page = await loadPage(visit, { controlled: true });
  await typeInto(page, 'Тираж от', '1');
  await typeInto(page, 'Тираж до', '1000000');
  await typeInto(page, 'Шаг расчета:', '1');
  visit.context.on('page', (tab) => tab.close());
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
      .observe({ type: 'longtask' });
  });
  await page.getByRole('button', { name: 'Рассчитать' }).click();
  await page.getByRole('alertdialog').getByRole('button', { name: 'Продолжить' }).click();
  await page.waitForFunction(() => document.getElementById('open').getAttribute('href'), null, { timeout: 120000 });
  const tasks = await page.evaluate(() => window.longTasks);
  longest.push(tasks.length ? Math.max(...tasks) : 0);
  await visit.close();
}
console.log(`the page's longest task while a 1 000 000-row sheet is made (0: none over 50 ms): ${longest.map(ms).join(', ')} ms`);
rmSync(site, { recursive: true, force: true });
