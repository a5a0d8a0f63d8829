// Makes the cost sheet off the page's thread, so that the page goes on
// answering while a long sheet is costed. The page sends
//   {texts: [...], served}             the order's texts, by field number, and
//                                      whether a service worker serves the page
// and hears
//   {progress: [rowsDone, rowsTotal]}  now and then
//   {sheet: Blob, url}                 the sheet's Windows-1251 bytes once whole, and
//                                      where the service worker serves them (none without one)
//   {refusal: {...}}                   a row the engine refused
// The page stops a sheet by ending the worker.
import { Engine } from './engine.js';

const engine = Engine.load();
const kSheetType = 'text/html; charset=windows-1251';

// Only the last sheet is kept, as the desktop keeps only its last "1.htm".
async function keep(sheet) {
  const url = new URL(`sheet/${Date.now()}/1.htm`, self.location.href).href;
  try {
    const cache = await caches.open('sheets');
    for (const old of await cache.keys()) await cache.delete(old);
    await cache.put(url, new Response(sheet, { headers: { 'Content-Type': kSheetType } }));
    return url;
  } catch {
    return undefined;
  }
}

self.onmessage = async ({ data }) => {
  const e = await engine;
  data.texts.forEach((text, index) => e.setText(index, text));
  const refusal = e.check();
  if (refusal) {
    self.postMessage({ refusal });
    return;
  }
  const parts = [];
  const whole = e.sheet(
    (chunk) => parts.push(chunk.slice()),
    (done, total) => self.postMessage({ progress: [done, total] }),
  );
  if (!whole) {
    self.postMessage({ refusal: e.refusal() });
    return;
  }
  const sheet = new Blob(parts, { type: kSheetType });
  self.postMessage({ sheet, url: data.served ? await keep(sheet) : undefined });
};
