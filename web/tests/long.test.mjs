// Long sheets in the page: the question before one, its cancel while the
// worker costs it, and a sheet of a quarter of a gigabyte (a larger one:
// stream.test.mjs).
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { nativeSheet, openSite } from './harness.mjs';
import { assertNoFaults, calculateToTab, loadPage, typeInto } from './page.mjs';

const kNbsp = '\u00A0';

describe('a long sheet', () => {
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

  const calculate = () => page.getByRole('button', { name: 'Рассчитать' }).click();
  // An alert dialog, as the window's message box is: a screen reader reads its text as it opens.
  const question = () => page.getByRole('alertdialog');

  it('is asked about first, as the window asks, and «Отмена» makes nothing', async () => {
    await typeInto(page, 'Тираж от', '1');
    await typeInto(page, 'Тираж до', '2000000');
    await typeInto(page, 'Шаг расчета:', '1');
    await calculate();
    const text = await page.locator('#question-text').textContent();
    assert.ok(text.startsWith(`Отчет будет очень большим: строк в таблице — 2${kNbsp}000${kNbsp}000, размер файла — около `),
      text);
    assert.ok(text.endsWith('\n\nПродолжить расчет?'), text);
    const tabs = site.context.pages().length;
    await question().getByRole('button', { name: 'Отмена' }).click();
    assert.equal(await question().isVisible(), false);
    assert.equal(site.context.pages().length, tabs);
    assert.equal(await page.locator('#progress').isHidden(), true);
  });

  it('asks from 100 001 rows on, not for 100 000', async () => {
    await typeInto(page, 'Тираж до', '100001');
    await calculate();
    assert.equal(await question().isVisible(), true);
    await question().getByRole('button', { name: 'Отмена' }).click();

    await typeInto(page, 'Тираж до', '100000');
    site.context.once('page', (tab) => tab.close());
    const before = await page.locator('#open').getAttribute('href');
    await calculate();
    await page.waitForFunction((old) => document.getElementById('open').getAttribute('href') !== old, before);
    assert.equal(await question().isVisible(), false);
    await typeInto(page, 'Тираж до', '2000000');
  });

  // No empty tab comes to the front of a long sheet: its progress and
  // «Отмена» stay in sight, with the focus on «Отмена».
  it('stops at «Отмена» or Escape while it is costed, and the next sheet is made as usual', async () => {
    const tabs = site.context.pages().length;
    await calculate();
    await question().getByRole('button', { name: 'Продолжить' }).click();
    // The focus moves once the progress is drawn.
    await page.waitForFunction(() => document.activeElement.id === 'cancel');
    await page.waitForFunction(() => document.getElementById('bar').value > 0);
    // Enter in a field meanwhile starts no second sheet.
    await page.getByLabel('Тираж от', { exact: true }).press('Enter');
    assert.equal(await question().isVisible(), false);
    assert.equal(site.context.pages().length, tabs);
    await page.getByRole('button', { name: 'Отмена' }).click();
    assert.equal(await page.locator('#progress').isHidden(), true);
    assert.equal(await page.locator('#result').isHidden(), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'calculate');

    // Escape stops it too, as in the window.
    await calculate();
    await question().getByRole('button', { name: 'Продолжить' }).click();
    // The bar still holds the stopped sheet's progress until the new one starts.
    await page.waitForFunction(() => document.activeElement.id === 'cancel');
    await page.waitForFunction(() => document.getElementById('bar').value > 0);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#progress').isHidden(), true);
    assert.equal(site.context.pages().length, tabs);

    await typeInto(page, 'Тираж до', '3');
    const { bytes } = await calculateToTab(page);
    assert.ok(bytes.equals(nativeSheet({ runFrom: '1', runTo: '3', step: '1' })));
  });

  // How long the page's own tasks take meanwhile is measured by bench/web/measure-web.mjs.
  it('makes a 1 000 000-row sheet whole', async () => {
    await typeInto(page, 'Тираж до', '1000000');
    const nativeSize = nativeSheet({ runFrom: '1', runTo: '1000000', step: '1' }).length;
    const before = await page.locator('#open').getAttribute('href');
    await calculate();
    await question().getByRole('button', { name: 'Продолжить' }).click();
    await page.waitForFunction((old) => document.getElementById('open').getAttribute('href') !== old, before,
      { timeout: 120000 });
    const size = await page.evaluate(async () => (await (await fetch(document.getElementById('open').href)).blob()).size);
    assert.equal(size, nativeSize);
  });
});
