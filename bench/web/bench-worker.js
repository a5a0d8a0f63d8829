// The page's engine timed in a worker (bench/web/measure-web.mjs): the sheet
// of `texts` made `repeats` times with its chunks dropped (the engine alone)
// and made into a Blob as the page's worker makes it.
import { Engine } from './engine.js';

self.onmessage = async ({ data: { texts, repeats } }) => {
  const engine = await Engine.load();
  texts.forEach((text, index) => engine.setText(index, text));
  if (engine.check()) throw new Error('refused');
  const dropMs = [];
  const blobMs = [];
  let bytes = 0;
  // The engine alone first, so that no Blob of the other runs is collected meanwhile.
  for (let i = 0; i < repeats; ++i) {
    const start = performance.now();
    bytes = 0;
    engine.sheet((chunk) => { bytes += chunk.length; });
    dropMs.push(performance.now() - start);
  }
  for (let i = 0; i < repeats; ++i) {
    const start = performance.now();
    const parts = [];
    engine.sheet((chunk) => { parts.push(chunk.slice()); });
    const blob = new Blob(parts, { type: 'text/html; charset=windows-1251' });
    blobMs.push(performance.now() - start);
    if (blob.size !== bytes) throw new Error('the two sheets differ in size');
  }
  self.postMessage({ bytes, dropMs, blobMs });
};
