// A sheet too large for a tab, written into a file the user picks as it is
// made. The page's save dialog answers as the test tells it
// (answerSaveDialog), with a real file of the origin's private file system:
// the same FileSystemFileHandle, its writes going to a copy the browser puts
// in place at close(), as for a file on the disk.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { after, before, beforeEach, describe, it } from 'node:test';
import { openSite, textsOf } from './harness.mjs';
import { answerSaveDialog, assertNoFaults, loadPage, typeInto } from './page.mjs';

const kNbsp = '\u00A0';
// 5 000 000 rows: just above what a tab is given (1 GiB).
const kLargeOrder = { runFrom: '1', runTo: '5000000', step: '1' };
const kRefusal =
  `Отчет будет слишком большим для браузера: около 1${kNbsp}178 МБ, строк в таблице — 5${kNbsp}000${kNbsp}000. ` +
  'Уменьшите диапазон тиражей или увеличьте шаг расчета либо рассчитайте такой отчет в программе калькулятора ' +
  'для компьютера.';
// The sheet is compared in spans of this many bytes, each by its SHA-256.
const kSpanBytes = 64 * 1024 * 1024;

// The SHA-256 of each span of the desktop's sheet of `order`, and its size,
// hashed as the oracle writes it.
function nativeSpans(order) {
  return new Promise((resolve, reject) => {
    const oracle = spawn(process.env.SHEET_ORACLE, textsOf(order), { stdio: ['ignore', 'pipe', 'inherit'] });
    const spans = [];
    let hash = createHash('sha256');
    let inSpan = 0;
    let size = 0;
    oracle.stdout.on('data', (data) => {
      size += data.length;
      for (let at = 0; at < data.length;) {
        const part = data.subarray(at, at + kSpanBytes - inSpan);
        hash.update(part);
        at += part.length;
        inSpan += part.length;
        if (inSpan === kSpanBytes) {
          spans.push(hash.digest('hex'));
          hash = createHash('sha256');
          inSpan = 0;
        }
      }
    });
    oracle.on('error', reject);
    oracle.on('close', (status) => {
      if (status !== 0) reject(new Error(`sheet_oracle exited with ${status}`));
      if (inSpan > 0) spans.push(hash.digest('hex'));
      resolve({ size, spans });
    });
  });
}

// The origin's private files: each name with its size.
const privateFiles = (page) => page.evaluate(async () => {
  const files = {};
  for await (const [name, handle] of (await navigator.storage.getDirectory()).entries()) {
    files[name] = (await handle.getFile()).size;
  }
  return files;
});

// Each case starts with none: the sheet of one is not left for the next.
const clearPrivateFiles = (page) => page.evaluate(async () => {
  const root = await navigator.storage.getDirectory();
  for await (const name of root.keys()) await root.removeEntry(name);
});

describe('a sheet too large for a tab, where the browser can save a file as it goes', () => {
  let site;
  let page;
  beforeEach(() => clearPrivateFiles(page));
  before(async () => {
    site = await openSite();
    await site.context.addInitScript(answerSaveDialog);
    page = await loadPage(site);
    await typeInto(page, 'Тираж от', kLargeOrder.runFrom);
    await typeInto(page, 'Тираж до', kLargeOrder.runTo);
    await typeInto(page, 'Шаг расчета:', kLargeOrder.step);
  });
  after(async () => {
    await site.close();
    assertNoFaults(site);
  });

  const question = () => page.getByRole('alertdialog');
  // «Рассчитать», then the question's «Продолжить» by a click or by Enter.
  async function goOn(press = 'click') {
    await page.getByRole('button', { name: 'Рассчитать' }).click();
    const button = question().getByRole('button', { name: 'Продолжить' });
    if (press === 'click') await button.click();
    else await button.press('Enter');
  }
  const settled = () => page.waitForFunction(
    () => !document.getElementById('calculate').disabled && document.getElementById('progress').hidden);

  it('is written whole into the picked file, byte for byte the desktop\'s, and said so with no tab', async (t) => {
    const expected = nativeSpans(kLargeOrder);
    const tabs = site.context.pages().length;
    const start = Date.now();
    await goOn('enter');
    // The page says it is saved, or why it is not.
    await page.waitForFunction(() => !document.getElementById('result').hidden || document.getElementById('alert').textContent,
      null, { timeout: 300000 });
    assert.equal(await page.locator('#alert').textContent(), '');
    t.diagnostic(`streamed in ${Date.now() - start} ms`);
    assert.equal(await page.locator('#result-text').textContent(),
      `Отчет сохранен в файл «1.htm»: 1,2 ГБ, строк в таблице — 5${kNbsp}000${kNbsp}000. ` +
      'Такой большой отчет во вкладке браузера не открывается.');
    assert.equal(await page.locator('#open').isHidden(), true);
    assert.equal(await page.locator('#save').isHidden(), true);
    assert.equal(await page.locator('#progress').isHidden(), true);
    assert.equal(site.context.pages().length, tabs);
    assert.deepEqual(await page.evaluate(() => window.pickerCalls),
      [{ options: { suggestedName: '1.htm', types: [{ accept: { 'text/html': ['.htm'] } }] }, activated: true }]);
    assert.deepEqual(await privateFiles(page), { '1.htm': 1257171393 });

    const spans = await page.evaluate(async (spanBytes) => {
      const root = await navigator.storage.getDirectory();
      const file = await (await root.getFileHandle('1.htm')).getFile();
      const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
      const found = [];
      for (let at = 0; at < file.size; at += spanBytes) {
        found.push(hex(await crypto.subtle.digest('SHA-256', await file.slice(at, at + spanBytes).arrayBuffer())));
      }
      return found;
    }, kSpanBytes);
    const native = await expected;
    assert.equal(native.size, 1257171393);
    assert.deepEqual(spans, native.spans);
  });

  // The picker empties a file it is given; the sheet's writes go to a copy.
  for (const how of ['«Отмена»', 'Escape']) {
    it(`stops at ${how}, and no file is left, neither a part of the sheet nor an empty one`, async () => {
      await goOn();
      await page.waitForFunction(() => document.getElementById('bar').value > 0.05);
      if (how === 'Escape') await page.keyboard.press('Escape');
      else await page.getByRole('button', { name: 'Отмена' }).click();
      assert.equal(await page.locator('#progress').isHidden(), true);
      await settled();
      assert.equal(await page.evaluate(() => document.activeElement.id), 'calculate');
      assert.deepEqual(await privateFiles(page), {});
      assert.equal(await page.locator('#result').isHidden(), true);
      assert.equal(await page.locator('#alert').textContent(), '');
    });
  }

  it('does nothing and says nothing when the save dialog is dismissed', async () => {
    await page.evaluate(() => { window.pickerAnswer = 'dismiss'; });
    const tabs = site.context.pages().length;
    const calls = await page.evaluate(() => window.pickerCalls.length);
    await goOn();
    await page.waitForFunction((before) => window.pickerCalls.length > before, calls);
    await settled();
    assert.equal(await page.locator('#progress').isHidden(), true);
    assert.equal(await page.locator('#result').isHidden(), true);
    assert.equal(await page.locator('#alert').textContent(), '');
    assert.equal(site.context.pages().length, tabs);
    assert.deepEqual(await privateFiles(page), {});
    await page.evaluate(() => { window.pickerAnswer = 'pick'; });
  });

  it('says why when the disk is full, and leaves no file', async () => {
    const cdp = await site.context.newCDPSession(page);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: site.origin, quotaSize: 64 * 1024 * 1024 });
    try {
      await goOn();
      await page.waitForFunction(() => document.getElementById('alert').textContent !== '', null, { timeout: 60000 });
      assert.equal(await page.getByRole('alert').textContent(),
        'Не удалось записать отчет в файл «1.htm»: на диске не хватает места. Освободите место на диске и повторите ' +
        'расчет.');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'alert');
      await settled();
      assert.equal(await page.locator('#result').isHidden(), true);
      assert.deepEqual(await privateFiles(page), {});
    } finally {
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: site.origin });
    }
  });
});

// Without the save dialog, or where the module's stack cannot wait for a
// write, the page refuses the sheet as before: no question, no dialog.
const kLacking = [
  { name: 'a browser without a save dialog', script: () => { delete window.showSaveFilePicker; } },
  { name: 'a browser whose WebAssembly cannot wait', script: () => { delete WebAssembly.Suspending; } },
];
for (const { name, script } of kLacking) {
  describe(`a sheet above 1 GiB in ${name}`, () => {
    it('is refused with its size, rows and what to do instead, and nothing is made', async () => {
      const site = await openSite();
      try {
        await site.context.addInitScript(script);
        const page = await loadPage(site);
        await typeInto(page, 'Тираж до', kLargeOrder.runTo);
        await typeInto(page, 'Тираж от', kLargeOrder.runFrom);
        await typeInto(page, 'Шаг расчета:', kLargeOrder.step);
        const tabs = site.context.pages().length;
        await page.getByRole('button', { name: 'Рассчитать' }).click();
        assert.equal(await page.getByRole('alert').textContent(), kRefusal);
        assert.equal(await page.getByRole('alertdialog').isVisible(), false);
        assert.equal(site.context.pages().length, tabs);
      } finally {
        await site.close();
      }
      assertNoFaults(site);
    });
  });
}
