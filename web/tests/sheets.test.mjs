// The sheets the page's worker makes in Chromium, byte for byte against the
// desktop program's for the same texts (sheet_oracle), and the golden sheet
// of the window's start values.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { nativeSheet, openSite, textsOf } from './harness.mjs';

const kGolden = new URL('../../report/tests/default_report.htm', import.meta.url);

// Orders that reach every part of the sheet: both formats, every kind of page
// count, each roll width, a descending range, a range of one run, a step that
// misses «Тираж до», the price with a point, amounts near the price list's
// bands, the largest runs, and texts the sheet must escape.
const kOrders = {
  StartValues: {},
  A2Pages16: { format: 'А2', pages: '16', rolls: '2', pageCoefficient: '4' },
  A3Pages24x3: { pages: '24*3', rolls: '3', pageCoefficient: '3' },
  A3Pages64: { pages: '64', rolls: '4', pageCoefficient: '8' },
  RollWidth700: { rollWidth: '700' },
  Offset: { paperKind: 'Офсетная', density: '65', price: '48.5' },
  Descending: { runFrom: '20000', runTo: '1000', step: '-1500' },
  OneRun: { runFrom: '777', runTo: '777', step: '5' },
  StepPastTheEnd: { runFrom: '1', runTo: '100000', step: '33333' },
  BandEdges: { runFrom: '999', runTo: '1001', step: '1' },
  LargestRuns: { runFrom: '39999000', runTo: '40000000', step: '250' },
  HalvesRounded: { runFrom: '1000,5', runTo: '3000,5', step: '999,5', density: '0,5', price: '0,005' },
  BlanksAround: { runFrom: ' 5000\t', density: '\t48 ', price: ' 30,25' },
  TinyDensity: { density: '0,' + '0'.repeat(323) + '49406564584124654' },
  Markup: { paperKind: '<script>alert(1)</script> & "Газетная"' },
  Unencodable: { paperKind: 'Бумага ✓ 日本 😀', price: '26.7' },
};

describe('the worker makes the desktop sheet', () => {
  let site;
  before(async () => {
    site = await openSite();
    await site.page.goto(`${site.origin}/`);
  });
  after(async () => {
    assert.deepEqual(site.faults, []);
    await site.close();
  });

  // The sheet of `texts`, as the page's own worker makes it, as a Buffer.
  const workerSheet = (texts) =>
    site.page.evaluate(
      (t) =>
        new Promise((resolve, reject) => {
          const worker = new Worker('worker.js', { type: 'module' });
          worker.onerror = (e) => reject(new Error(e.message));
          worker.onmessage = async ({ data }) => {
            if (data.progress) return;
            worker.terminate();
            if (data.refusal) resolve({ refusal: data.refusal });
            else resolve({ bytes: Array.from(new Uint8Array(await data.sheet.arrayBuffer())) });
          };
          worker.postMessage({ texts: t });
        }),
      texts,
    );

  it('gives the golden sheet for the start values', async () => {
    const made = await workerSheet(textsOf({}));
    assert.equal(createHash('md5').update(Buffer.from(made.bytes)).digest('hex'),
      createHash('md5').update(readFileSync(kGolden)).digest('hex'));
  });

  for (const [name, order] of Object.entries(kOrders)) {
    it(`gives the desktop's bytes: ${name}`, async () => {
      const expected = nativeSheet(order);
      assert.ok(Buffer.isBuffer(expected), `the desktop refused ${name}: ${expected}`);
      const made = await workerSheet(textsOf(order));
      assert.equal(made.refusal, undefined);
      assert.ok(Buffer.from(made.bytes).equals(expected), `${name}: the sheets differ`);
    });
  }
});
