// The page's form in Chromium: the refusals with the desktop's messages, the
// lists' picks, the keyboard alone, a phone's width, 200 % zoom, the dark
// scheme, and texts that must stay text.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { openSite } from './harness.mjs';
import { assertNoFaults, field, loadPage, typeInto, withSite } from './page.mjs';

const kNbsp = '\u00A0';

// A refusal: the texts typed, the message the alert region says, the field
// that takes the focus.
const kRefusals = {
  BlanksInRun: {
    typed: { 'Тираж от': '10 000' },
    message: 'Поле «Тираж от»: число вводится без пробелов; введите целое число копий, например 10000.',
    focus: 'Тираж от',
  },
  RunTooLarge: {
    typed: { 'Тираж до': '3000000000' },
    message: `Поле «Тираж до»: число слишком велико; введите целое число копий не больше 2${kNbsp}147${kNbsp}483${kNbsp}647.`,
    focus: 'Тираж до',
  },
  RunAboveBands: {
    typed: { 'Тираж до': '40000001', 'Шаг расчета:': '39990001' },
    message: `Поле «Тираж до»: прайс-лист действует для тиражей до 40${kNbsp}000${kNbsp}000 экз.; введите тираж поменьше.`,
    focus: 'Тираж до',
  },
  StepZero: {
    typed: { 'Шаг расчета:': '0' },
    message: 'Поле «Шаг расчета»: шаг не может быть равен нулю; введите, например, 1000.',
    focus: 'Шаг расчета:',
  },
  DensityNotANumber: {
    typed: { 'Плотность:': 'сорок' },
    message: 'Поле «Плотность»: введите плотность бумаги в г/кв. м, например 45,5.',
    focus: 'Плотность:',
  },
  PriceNegative: {
    typed: { 'Цена за кг:': '-1' },
    message: 'Поле «Цена за кг»: цена не может быть меньше нуля; введите цену за килограмм в рублях, например 26,7.',
    focus: 'Цена за кг:',
  },
  RollWidthZero: {
    typed: { 'Формат:': '0' },
    message: 'Поле «Формат»: нужно число больше нуля; выберите ширину роля в списке: 700, 800 или 840.',
    focus: 'Формат:',
  },
  FormatNotListed: {
    typed: { 'Изделие:': 'А4' },
    message: 'Поле «Изделие»: для такого изделия и количества полос в прайс-листе нет цены; выберите изделие и количество полос в списках.',
    focus: 'Изделие:',
  },
  FormatWithLatinA: {
    typed: { 'Изделие:': 'A3' },
    message: 'Поле «Изделие»: «A3» набрано с латинской буквой «A», а изделие пишется русскими буквами: «А3». Выберите изделие в списке или наберите его в русской раскладке.',
    focus: 'Изделие:',
  },
};

describe('the page', () => {
  let site;
  let page;
  before(async () => {
    site = await openSite();
  });
  beforeEach(async () => {
    page = await loadPage(site);
  });
  after(async () => {
    await site.close();
    assertNoFaults(site);
  });

  it('is served with the page\'s policy, which its tests hold it to', async () => {
    const response = await page.reload();
    assert.equal(response.headers()['content-security-policy'], "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'");
  });

  for (const [name, refusal] of Object.entries(kRefusals)) {
    it(`refuses with the desktop's message and no sheet: ${name}`, async () => {
      for (const [caption, text] of Object.entries(refusal.typed)) await typeInto(page, caption, text);
      const tabs = site.context.pages().length;
      await page.getByRole('button', { name: 'Рассчитать' }).click();
      const alert = page.getByRole('alert');
      assert.equal(await alert.textContent(), refusal.message);
      assert.equal(await field(page, refusal.focus).evaluate((box) => box === document.activeElement), true);
      assert.equal(await field(page, refusal.focus).getAttribute('aria-invalid'), 'true');
      // The cost line says what is wrong too, and nothing was made.
      assert.equal(await page.locator('#quote').textContent(), refusal.message);
      assert.equal(site.context.pages().length, tabs);
      assert.equal(await page.locator('#result').isHidden(), true);
    });
  }

  it('fills the lists and derives the boxes as the window does', async () => {
    const items = (caption) => field(page, caption).evaluate((box) => [...box.list.options].map((o) => o.value));
    assert.deepEqual(await items('Изделие:'), ['А3', 'А2']);
    assert.deepEqual(await items('К-во полос:'),
      ['8', '12', '16', '16*2', '20', '24', '24*3', '28', '32', '32*4', '40', '48', '56', '64']);
    assert.deepEqual(await items('Формат:'), ['700', '800', '840']);
    assert.deepEqual(await items('Произ-во:'), ['Газетная', 'Офсетная']);

    // А2: its own page counts, the first picked, the boxes derived from it.
    await typeInto(page, 'Изделие:', 'А2');
    assert.deepEqual(await items('К-во полос:'), ['4', '6', '8', '10', '12', '14', '16', '20', '24', '28', '32']);
    assert.equal(await field(page, 'К-во полос:').inputValue(), '4');
    await typeInto(page, 'К-во полос:', '16');
    assert.equal(await field(page, 'К-во ролей:').inputValue(), '2');
    assert.equal(await field(page, 'Коэф. полос-ти:').inputValue(), '4');
    assert.equal(await field(page, 'К-во ролей:').getAttribute('readonly'), '');

    // The roll width picks the trim size; the paper kind its price and densities.
    const trim = await page.locator('#trim-size').textContent();
    await typeInto(page, 'Формат:', '700');
    assert.notEqual(await page.locator('#trim-size').textContent(), trim);
    await typeInto(page, 'Произ-во:', 'Офсетная');
    assert.notEqual(await field(page, 'Цена за кг:').inputValue(), '26,7');

    // A text no item has is typed only: nothing follows it.
    await typeInto(page, 'Изделие:', 'А4');
    assert.equal(await field(page, 'К-во полос:').inputValue(), '16');
  });

  // What Orca makes of these is heard by web.Journeys/PageHeardByOrca.*.
  it('tells a screen reader what a pick refills, and the cost once the typing pauses, never a half-typed field', async () => {
    const told = (id) => page.locator(`#${id}`);
    // The trim size by its caption, as the window names it (a status: told as it changes).
    assert.equal(await page.locator('#trim-size').textContent(), 'Обрезной формат: 269 × 400 мм');
    assert.equal(await told('derived-told').getAttribute('role'), 'status');
    await typeInto(page, 'К-во полос:', '12');
    assert.equal(await told('derived-told').textContent(), 'К-во ролей: 2, Коэф. полос-ти: 1,5');
    assert.equal(await told('quote-told').textContent(), await page.locator('#quote').textContent());
    // The same pick again refills nothing.
    await typeInto(page, 'К-во полос:', '12');
    assert.equal(await told('derived-told').textContent(), '');

    await field(page, 'Тираж от').focus();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('5000', { delay: 50 });
    assert.match(await page.locator('#quote').textContent(), /^Тираж 5 000 экз\.: заказ /);
    assert.equal(await told('quote-told').textContent(), '');
    await page.waitForFunction(() => document.getElementById('quote-told').textContent !== '');
    assert.equal(await told('quote-told').textContent(), await page.locator('#quote').textContent());

    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    assert.match(await page.locator('#quote').textContent(), /^Поле «Тираж от»: /);
    assert.equal(await told('quote-told').textContent(), '');
    // The alert region is in the page even when empty, so that its text is
    // announced as a change and not as content that appeared.
    assert.notEqual(await page.getByRole('alert').evaluate((alert) => getComputedStyle(alert).display), 'none');
  });

  it('shows the house\'s notices, the last in red, and its footer', async () => {
    const notices = await page.locator('#notices p').allTextContents();
    assert.equal(notices.length, 6);
    assert.equal(notices[0], 'ВНИМАНИЕ!');
    assert.equal(notices[1], 'Наличие бумаги на складах типографии спросите у ведущего заказ менеджера');
    assert.equal(notices[5], 'Типография имеет право отказать издателю в приеме файлов если они не соответствуют техническим условиям!');
    assert.deepEqual(await page.locator('#notices p.emphasized').allTextContents(), [notices[0], notices[5]]);
    assert.equal(await page.locator('footer').textContent(), 'ОАО «Ведрань»   Тел.: (000) 000-00-00, 000-00-01');
  });

  it('turns the price point into a comma when the focus leaves it', async () => {
    await field(page, 'Цена за кг:').fill('30.5');
    await page.keyboard.press('Tab');
    assert.equal(await field(page, 'Цена за кг:').inputValue(), '30,5');
  });

  it('goes through the fields in the window\'s order with the keyboard alone', async () => {
    const order = [];
    await page.locator('body').focus();
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => {
        const at = document.activeElement;
        return at.labels?.[0]?.textContent ?? at.textContent;
      }));
    }
    assert.deepEqual(order, ['Тираж от', 'до', 'Шаг расчета:', 'Изделие:', 'К-во полос:', 'Произ-во:', 'Плотность:',
      'Формат:', 'Цена за кг:', 'Рассчитать', 'Письмо', 'Сайт']);
  });

  it('keeps markup typed into a field as text', async () => {
    await typeInto(page, 'Тираж от', '<img src=x id=typed>');
    await page.getByRole('button', { name: 'Рассчитать' }).click();
    assert.equal(await page.locator('#typed').count(), 0);
    assert.match(await page.getByRole('alert').textContent(), /^Поле «Тираж от»: /);
    await typeInto(page, 'Тираж от', '10000');
    await typeInto(page, 'Произ-во:', '<b id=bold>Бумага</b>');
    assert.equal(await page.locator('#bold').count(), 0);
    assert.match(await page.locator('#quote').textContent(), /^Тираж 10 000 экз\.: заказ /);
  });
});

describe('the page on other screens', () => {
  const scrolls = (page) => page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);

  it('stacks its fields on a phone, 375 × 667, with no horizontal scroll', () =>
    withSite({ viewport: { width: 375, height: 667 } }, async (site) => {
      const page = await loadPage(site);
      assert.equal(await scrolls(page), false);
      const left = await Promise.all(['Тираж от', 'Тираж до', 'Шаг расчета:'].map(async (c) => (await field(page, c).boundingBox()).x));
      assert.equal(new Set(left).size, 1);
    }));

  // 200 % of a 1280 × 800 window leaves 640 × 400 CSS pixels.
  it('keeps every control in reach at 200 % zoom', () =>
    withSite({ viewport: { width: 640, height: 400 } }, async (site) => {
      const page = await loadPage(site);
      assert.equal(await scrolls(page), false);
      for (const control of await page.locator('input:not([readonly]), button:visible, a.button').all()) {
        await control.scrollIntoViewIfNeeded();
        assert.ok(await control.isVisible());
      }
    }));

  it('follows the dark scheme', () =>
    withSite({}, async (site) => {
      await site.page.emulateMedia({ colorScheme: 'dark' });
      const page = await loadPage(site);
      const [back, text] = await page.evaluate(() => {
        const style = getComputedStyle(document.body);
        return [style.backgroundColor, style.color];
      });
      const light = (rgb) => rgb.match(/\d+/g).slice(0, 3).reduce((sum, v) => sum + Number(v), 0) / 3;
      assert.ok(light(back) < 64 && light(text) > 192, `${back} on ${text}`);
    }));
});
