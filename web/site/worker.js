// Makes the cost sheet off the page's thread, so that the page goes on
// answering while a long sheet is costed. The page sends
//   {texts: [...]}                     the order's texts, as the engine numbers them
// and hears
//   {progress: [rowsDone, rowsTotal]}  now and then
//   {sheet: Blob}                      the sheet's Windows-1251 bytes, once whole
//   {refusal: {...}}                   a row the engine refused
// The page stops a sheet by ending the worker.
import { Engine } from './engine.js';

const engine = Engine.load();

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
  if (whole) self.postMessage({ sheet: new Blob(parts, { type: 'text/html; charset=windows-1251' }) });
  else self.postMessage({ refusal: e.refusal() });
};
