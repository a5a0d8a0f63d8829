// Makes the cost sheet off the page's thread, so that the page goes on
// answering while a long sheet is costed. The page sends
//   {texts: [...], served}             the order's texts, by field number, and
//                                      whether a service worker serves the page
//   {texts: [...], file}               the same for a sheet too large for a tab,
//                                      written as it is made into `file`, a
//                                      FileSystemFileHandle the user picked
//   {stop: true}                       while such a sheet is written: stop it
// and hears
//   {progress: [rowsDone, rowsTotal]}  now and then
//   {sheet: Blob, url}                 the sheet's Windows-1251 bytes once whole, and
//                                      where the service worker serves them (none without one)
//   {saved: message}                   the file holds the whole sheet
//   {failed: message}                  the file could not be written; nothing is kept
//   {stopped: true}                    the file's sheet was stopped; nothing is kept
//   {refusal: {...}}                   a row the engine refused
// The page stops a sheet made in memory by ending the worker.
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

async function inMemory(e, served) {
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
  self.postMessage({ sheet, url: served ? await keep(sheet) : undefined });
}

let stopping = false;

// The file's writes go to a copy the browser puts in place only at close();
// an aborted one leaves the file as the picker left it: empty, which is
// then removed, so that no empty "1.htm" stands where the user looks for a
// sheet. A file with bytes in it is never removed.
async function discard(file, writable) {
  await writable.abort().catch(() => {});
  try {
    if ((await file.getFile()).size === 0) await file.remove();
  } catch {
    // The browser keeps the empty file: nothing of the sheet is in it.
  }
}

async function intoFile(e, file) {
  stopping = false;
  let failure = null;
  let writable;
  try {
    writable = await file.createWritable();
  } catch (error) {
    self.postMessage({ failed: e.fileFailed(file.name, error.name) });
    return;
  }
  // Each chunk is written before the next is made: memory holds one chunk.
  const write = async (chunk) => {
    if (stopping) return false;
    try {
      await writable.write(chunk);
    } catch (error) {
      failure = error;
      return false;
    }
    return !stopping;
  };
  const whole = await e.sheetToFile(write, (done, total) => {
    self.postMessage({ progress: [done, total] });
    return !stopping;
  });
  if (whole) {
    try {
      await writable.close();
      self.postMessage({ saved: e.fileSaved(file.name, (await file.getFile()).size) });
      return;
    } catch (error) {
      failure = error;
    }
  }
  const refusal = whole || failure || stopping ? null : e.refusal();
  await discard(file, writable);
  if (failure) self.postMessage({ failed: e.fileFailed(file.name, failure.name) });
  else if (refusal) self.postMessage({ refusal });
  else self.postMessage({ stopped: true });
}

self.onmessage = async ({ data }) => {
  if (data.stop) {
    stopping = true;
    return;
  }
  const e = await engine;
  data.texts.forEach((text, index) => e.setText(index, text));
  const refusal = e.check();
  if (refusal) {
    self.postMessage({ refusal });
    return;
  }
  if (data.file) await intoFile(e, data.file);
  else await inMemory(e, data.served);
};
