// The sheets the page's worker makes in Chromium, byte for byte against the
// desktop program's for the same texts (sheet_oracle), and the golden sheet
// of the window's start values.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { nativeSheet, openSite, textsOf } from './harness.mjs';
import { assertNoFaults, calculateToTab, field, loadPage, typeInto } from './page.mjs';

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
    await site.close();
    assert.deepEqual(site.faults, []);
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

describe('the page opens and saves the sheet', () => {
  let site;
  let page;
  before(async () => {
    site = await openSite({ serviceWorkers: 'allow' });
    page = await loadPage(site, { controlled: true });
  });
  after(async () => {
    await site.close();
    assertNoFaults(site);
  });

  const golden = readFileSync(kGolden);

  it('opens the golden sheet in a new tab, as Windows-1251 with its own title and style', async () => {
    const { tab, title, bytes } = await calculateToTab(page);
    assert.equal(title, 'СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ на печатной машине Uniset-70');
    assert.ok(bytes.equals(golden), 'the tab\'s bytes are not the golden sheet');
    assert.equal(await tab.evaluate(() => document.characterSet), 'windows-1251');
    // Its own style sheet applies: the page's policy does not follow it.
    assert.equal(await tab.evaluate(() => getComputedStyle(document.querySelector('h1')).fontSize), '13.3333px');  // H1's 10pt
    await tab.close();
  });

  it('saves the same bytes as 1.htm', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('link', { name: 'Сохранить 1.htm' }).click()]);
    assert.equal(download.suggestedFilename(), '1.htm');
    assert.ok(readFileSync(await download.path()).equals(golden));
  });

  it('takes Enter in a field as «Рассчитать», for the sheet of the typed order', async () => {
    const order = { runFrom: '5000', runTo: '7000', step: '500', price: '30,5' };
    await typeInto(page, 'Тираж от', order.runFrom);
    await typeInto(page, 'Тираж до', order.runTo);
    await typeInto(page, 'Шаг расчета:', order.step);
    await typeInto(page, 'Цена за кг:', order.price);
    const { tab, bytes } = await calculateToTab(page, () => field(page, 'Цена за кг:').press('Enter'));
    assert.ok(bytes.equals(nativeSheet(order)));
    await tab.close();
  });

  // The cells of the row of `run` (as "# ##0" writes it) in a sheet.
  const cells = (sheet, run) => {
    const text = sheet.toString('latin1');
    const at = text.indexOf(`>${run}</TD>`);
    assert.ok(at >= 0, `no row of ${run}`);
    return [...text.slice(at).matchAll(/>([^<]*)<\/TD>/g)].slice(0, 5).map((m) => m[1]);
  };

  it('shows the order\'s cost and the price per copy of both ends as the sheet has them', async () => {
    await page.reload();
    await page.waitForFunction(() => document.getElementById('quote').textContent !== '');
    const [from, to] = [cells(golden, '10 000'), cells(golden, '20 000')];
    assert.equal(await page.locator('#quote').textContent(),
      `Тираж 10 000 экз.: заказ ${from[3]} руб., ${from[4]} руб. за 1 экз.; ` +
      `тираж 20 000 экз.: заказ ${to[3]} руб., ${to[4]} руб. за 1 экз.`);
  });

  it('gives one run once, without the blank the sheet sets before a short number', async () => {
    await typeInto(page, 'Тираж от', '500');
    await typeInto(page, 'Тираж до', '500');
    const row = cells(nativeSheet({ runFrom: '500', runTo: '500' }), ' 500');
    assert.equal(await page.locator('#quote').textContent(), `Тираж 500 экз.: заказ ${row[3]} руб., ${row[4]} руб. за 1 экз.`);
  });

  it('writes the letter of the order and links the site', async () => {
    page = await loadPage(site);
    const href = await page.getByRole('link', { name: 'Письмо' }).getAttribute('href');
    const [address, query] = href.split('?');
    assert.equal(address, 'mailto:zakaz@vedran-print.example');
    const params = Object.fromEntries(query.split('&').map((p) => p.split('=').map(decodeURIComponent)));
    assert.equal(params.Subject, 'Запрос на печать газеты');
    assert.equal(params.Body, [
      'ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:         ',
      'Тираж: от 10 000 до 20 000 экз.    ', 'Шаг расчета: 1 000 экз.   ', 'Формат изделия: А3        ',
      'Количество полос: 8        ', 'Формат роля: 840 мм        ', 'Качество бумаги: Газетная        ',
      'Плотность бумаги: 45,5 г/кв. м'].join('\r\n'));
    assert.equal(await page.getByRole('link', { name: 'Сайт' }).getAttribute('href'), 'https://vedran-print.example');
  });
});
