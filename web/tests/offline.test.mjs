// The page after a first visit, with no network: it opens from the service
// worker's copy and calculates.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { it } from 'node:test';
import { calculateToTab, loadPage, withSite } from './page.mjs';

const kGolden = new URL('../../report/tests/default_report.htm', import.meta.url);

it('opens and makes the golden sheet offline after a first visit', () =>
  withSite({ serviceWorkers: 'allow' }, async (site) => {
    await loadPage(site, { controlled: true });
    await site.context.setOffline(true);
    const page = await loadPage(site);
    assert.match(await page.locator('#quote').textContent(), /^Тираж 10 000 экз\.: заказ /);
    const { bytes, tab } = await calculateToTab(page);
    assert.ok(bytes.equals(readFileSync(kGolden)));
    await tab.close();
  }));
