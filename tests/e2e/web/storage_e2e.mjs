// The web build's storage as a hostile browser treats it, in headless Chromium: each case opens a Link board
// (level 6, past the tutorials) in a fresh browser profile, spends a hint, and checks what the player keeps.
//
//   1. Leaving the page right after the hint (a reload, a navigation away and back, closing the tab): the
//      spent hint stays spent.
//   2. Local storage throwing for one visit while IndexedDB works: the visit's saves reach the data folder
//      only, and the next normal visit loads them, not the older local storage entry.
//   3. Local storage and IndexedDB both denied: the game starts, tells the player once that progress cannot
//      be saved, and play goes on.
//   4. No IndexedDB at all: the game starts and keeps its saves in local storage.
//   5. A start that fails (the game's code cannot be fetched) shows a message with a way to try again, which
//      starts the game once the code can be fetched.
//
//   node storage_e2e.mjs --dir build/web/app/web [--case N]     (one case alone)
//
// Exits non-zero with a reason on any failure.
import path from 'node:path';
import { launchChromium } from './chromium.mjs';
import { scriptKit } from './script.mjs';
import { serve } from './static_server.mjs';

const { option, log, fail, requireBuilt } = scriptKit('web-storage-e2e');
const dir = path.resolve(option('--dir', 'build/web/app/web'));
requireBuilt(dir, ['index.html', 'tilepath.js', 'tilepath.wasm']);
const { server, base } = await serve(() => dir);
const url = `${base}/index.html?mode=link&level=6&seed=7`;
const only = option('--case', '');
const runs = (n) => !only || only === String(n);
const SAVE_FAILED = "Your progress can't be saved on this device.";

// Page scripts that make a browser's storage fail as a locked-down or private one does.
const THROW_LOCAL_STORAGE = () => {
  for (const name of ['getItem', 'setItem', 'removeItem'])
    Storage.prototype[name] = function () { throw new DOMException('denied', 'SecurityError'); };
};
const DENY_INDEXED_DB = () => {
  Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('denied', 'SecurityError'); } });
};
const NO_INDEXED_DB = () => {
  Object.defineProperty(window, 'indexedDB', { value: undefined });
};

const browser = await launchChromium();
try {
  const viewport = { width: 390, height: 844 };
  // A new tab of the profile opening the game, its storage failing as `scripts` make it.
  const open = async (context, scripts = []) => {
    const page = await context.newPage();
    for (const script of scripts) await page.addInitScript(script);
    await page.goto(url);
    return attach(page);
  };
  // The game in `page` once it is drawn, with what the cases ask of it.
  const attach = async (page) => {
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
    const describe = async () => JSON.parse(await page.evaluate(() =>
      (window.Module && Module._tp_web_describe) ? Module.UTF8ToString(Module._tp_web_describe()) : '{}'));
    const waitFor = async (what, test, timeoutMs = 20000) => {
      const end = Date.now() + timeoutMs;
      let last = {};
      while (Date.now() < end) {
        if (errors.length) fail(`page error: ${errors.join('\n')}`);
        last = await describe();
        if (test(last)) return last;
        await page.waitForTimeout(150);
      }
      fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 400)}`);
    };
    const board = () => waitFor('a dealt Link board at level 6', (s) => s.mode === 'link' && s.level === 6 &&
      Array.isArray(s.tiles) && s.tiles.length >= 4 && s.gameState === 0 && s.props);
    const hintsNow = async () => (await board()).props.hint;
    // Taps the hint button and waits until the count went down.
    const spendHint = async () => {
      // (After a prop the buttons take taps again after a short cool-down.)
      const before = await waitFor('the hint button to take taps', (s) => s.mode === 'link' && s.level === 6 &&
        s.gameState === 0 && s.props && (s.buttons || []).some((b) => b.name === 'HintBtn'));
      const button = before.buttons.find((b) => b.name === 'HintBtn');
      // A tap while the board still settles may be taken by nothing: tapped again until the count goes down.
      for (let tap = 0; tap < 5; tap++) {
        await page.touchscreen.tap(button.window[0], button.window[1]);
        for (let i = 0; i < 10; i++) {
          const now = await describe();
          if (now.props && now.props.hint === before.props.hint - 1) return now.props.hint;
          await page.waitForTimeout(150);
        }
      }
      fail(`the hint button was tapped 5 times and the count stayed ${before.props.hint}`);
    };
    const setVisibility = (state) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state === 'hidden');
    // The data folder's file `name` as IndexedDB holds it (its byte count), null when it is not there.
    const storedFile = (name) => page.evaluate((file) => new Promise((resolve) => {
      const request = indexedDB.open('/data');
      request.onerror = () => resolve(null);
      request.onsuccess = () => {
        try {
          const get = request.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(file);
          get.onsuccess = () => resolve(get.result && get.result.contents ? get.result.contents.length : null);
          get.onerror = () => resolve(null);
        } catch (e) {
          resolve(null);
        }
      };
    }), `/data/${name}`);
    const noticeShown = async () => ((await describe()).texts || []).some((t) => t.text === SAVE_FAILED);
    return { page, describe, waitFor, board, hintsNow, spendHint, setVisibility, storedFile, noticeShown };
  };

  // ---- 1. Leaving right after a hint.
  // Each way of leaving gives back the game as the player finds it again.
  const leaving = {
    'a reload': async (context, game) => {
      await game.page.reload();
      return attach(game.page);
    },
    'a navigation away and back': async (context, game) => {
      await game.page.goto('about:blank');
      await game.page.goto(url);
      return attach(game.page);
    },
    'closing the tab': async (context, game) => {
      await game.page.close({ runBeforeUnload: true });
      return open(context);
    },
  };
  const phone = () => browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  for (const [how, leave] of Object.entries(runs(1) ? leaving : {})) {
    const context = await phone();
    const game = await open(context);
    const left = await game.spendHint();
    const again = await leave(context, game);
    const hints = await again.hintsNow();
    if (hints !== left) fail(`after ${how} right after a hint the record holds ${hints} hints, not ${left}`);
    log(`${how} right after a hint: the hint stays spent (${hints} left)`);
    await context.close();
  }

  // ---- 2. Local storage throwing for one visit while IndexedDB works.
  if (runs(2)) {
    const context = await phone();
    const first = await open(context);
    await first.spendHint();
    await first.page.close({ runBeforeUnload: true });
    const denied = await open(context, [THROW_LOCAL_STORAGE]);
    await denied.spendHint();
    const left = await denied.spendHint();
    await denied.setVisibility('hidden');  // saves: to the data folder only, with the note that it is newer
    for (let i = 0; i < 50 && !(await denied.storedFile('sav.prefs-stale')); i++) await denied.page.waitForTimeout(200);
    if (!(await denied.storedFile('sav.prefs-stale'))) fail('the visit without local storage left no note');
    if (await denied.noticeShown()) fail('the save notice shows although the data folder took the save');
    await denied.page.close({ runBeforeUnload: true });
    const next = await open(context);
    const hints = await next.hintsNow();
    if (hints !== left) fail(`the visit after one without local storage loads ${hints} hints, not ${left}`);
    log(`local storage throwing for one visit: the next visit loads that visit's record (${hints} hints)`);
    await context.close();
  }

  // ---- 3. Both storages denied.
  if (runs(3)) {
    const context = await phone();
    const game = await open(context, [THROW_LOCAL_STORAGE, DENY_INDEXED_DB]);
    await game.spendHint();
    await game.setVisibility('hidden');
    await game.setVisibility('visible');
    let notice = false;
    for (let i = 0; i < 25 && !notice; i++) {
      notice = await game.noticeShown();
      if (!notice) await game.page.waitForTimeout(200);
    }
    if (!notice) fail('with both storages denied no notice tells that progress cannot be saved');
    const before = await game.describe();
    await game.waitFor('play to go on', (s) => !s.appPaused && s.gameTime > before.gameTime + 0.5 &&
      Array.isArray(s.tiles) && s.tiles.length > 0);
    log('both storages denied: the game starts, the notice shows, play goes on');
    await context.close();
  }

  // ---- 4. No IndexedDB at all.
  if (runs(4)) {
    const context = await phone();
    const game = await open(context, [NO_INDEXED_DB]);
    const left = await game.spendHint();
    await game.page.reload();
    const again = await attach(game.page);
    const hints = await again.hintsNow();
    if (hints !== left) fail(`without IndexedDB the record holds ${hints} hints after a reload, not ${left}`);
    if (await again.noticeShown()) fail('without IndexedDB but with local storage the save notice shows');
    log(`no IndexedDB at all: the game starts and keeps its record in local storage (${hints} hints)`);
    await context.close();
  }

  // ---- 5. A start that fails offers to try again.
  if (runs(5)) {
    const context = await phone();
    const page = await context.newPage();
    const failing = (route) => route.abort('failed');
    await page.route(/tilepath\.wasm(\?.*)?$/, failing);
    await page.goto(url);
    const retry = await page.waitForSelector('#loading-retry', { timeout: 30000 });
    const status = await page.textContent('#loading-status');
    log(`a start that fails says "${status}" with a "${await retry.textContent()}" button`);
    await page.unroute(/tilepath\.wasm(\?.*)?$/, failing);
    await retry.click();
    await page.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
    log('trying again starts the game');
    await context.close();
  }
  log('passed');
} finally {
  await browser.close();
  server.close();
}
