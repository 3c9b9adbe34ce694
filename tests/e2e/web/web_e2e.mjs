// The web build end to end in headless Chromium: serves the built folder on 127.0.0.1, opens the game in a
// phone-sized touch viewport at a Link board (?mode=link&seed=...), waits for the board, takes a screenshot and
// checks that it shows the board, taps a joinable set of tiles with touch events and waits for it to be removed,
// hides the page (the game pauses and saves: the record must reach local storage and IndexedDB) and shows it
// again (the game's clock must run on); then a German desktop browser opens the main menu, clicks Classic, must
// show German texts and take a pair played with mouse clicks, and its screen reader hears the board in German;
// the page in each of the game's languages: its lang, its cover and its description in that language, zoom
// allowed, the canvas named and keeping the browser's gestures off the board.
//
//   node web_e2e.mjs --dir build/web/site [--screenshot out.png] [--seed 7]
//
// Exits non-zero with a reason on any failure.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchChromium } from './chromium.mjs';
import { scriptKit } from './script.mjs';
import { serve } from './static_server.mjs';

const { option, log, fail, requireBuilt } = scriptKit('web-e2e');
const dir = path.resolve(option('--dir', 'build/web/site'));
const screenshotPath = option('--screenshot', '');
const seed = option('--seed', '7');
const viewport = { width: 390, height: 844 };

requireBuilt(dir, ['index.html', 'tilepath.js', 'tilepath.wasm', 'assets/Videos/tutorialVideo.mp4']);

// ---- A static server for the built folder.
const { server, base } = await serve(() => dir);

// ---- PNG pixels (8-bit RGB or RGBA, not interlaced: what Chromium writes).
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('unexpected PNG colour type');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixel: (x, y) => {
    const i = (Math.floor(y) * width + Math.floor(x)) * channels;
    return [out[i], out[i + 1], out[i + 2]];
  } };
}

const browser = await launchChromium(['--autoplay-policy=user-gesture-required']);
const errors = [];
try {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                                             locale: 'en-US' });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  // The game's log lines come through the console ("[info] ...", "[warning] ..."); they are shown, and an
  // error line of the game or the page fails the test.
  const consoleLines = [];
  page.on('console', (m) => {
    consoleLines.push(`${m.type()}: ${m.text()}`);
    if (/^\[error\]/.test(m.text()) || (m.type() === 'error' && !/^\[(info|warning)\]/.test(m.text())))
      errors.push(`console error: ${m.text()}`);
  });
  process.on('exit', () => {
    if (process.exitCode) console.error(`web-e2e: console of the page:\n  ${consoleLines.join('\n  ')}`);
  });
  const describe = async () => JSON.parse(await page.evaluate(() =>
    (window.Module && Module._tp_web_describe) ? Module.UTF8ToString(Module._tp_web_describe()) : '{}'));
  const waitFor = async (what, test, timeoutMs) => {
    const end = Date.now() + timeoutMs;
    let last = {};
    while (Date.now() < end) {
      if (errors.length) fail(errors.join('\n'));
      last = await describe();
      if (test(last)) return last;
      await page.waitForTimeout(200);
    }
    fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 600)}`);
  };

  await page.goto(`${base}/index.html?mode=link&seed=${encodeURIComponent(seed)}`);
  await page.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
  log('the game scene is drawn');
  const board = await waitFor('a dealt board', (s) => Array.isArray(s.tiles) && s.tiles.length >= 4 &&
    s.gameState === 0 && Array.isArray(s.matchable) && s.matchable.length > 0, 30000);
  log(`board: ${board.tiles.length} tiles, sets of ${board.setSize}`);
  if (board.mode !== 'link') fail(`expected a Link board, got ${board.mode}`);
  // The deal's tweens settle before the picture is taken.
  await page.waitForTimeout(1500);

  const shot = await page.screenshot({ type: 'png' });
  if (screenshotPath) {
    fs.mkdirSync(path.dirname(path.resolve(screenshotPath)), { recursive: true });
    fs.writeFileSync(screenshotPath, shot);
    log(`screenshot: ${screenshotPath}`);
  }
  const png = decodePng(shot);
  const scale = png.width / viewport.width;
  if (png.width !== viewport.width * 2 || png.height !== viewport.height * 2)
    fail(`screenshot is ${png.width}x${png.height}, expected the viewport at twice its size`);
  // Tiles are drawn where the game says they are: their centres show many colours, not one background.
  const colours = new Set();
  for (const t of board.tiles) {
    const [r, g, b] = png.pixel(t.window[0] * scale, t.window[1] * scale);
    colours.add(`${r >> 4},${g >> 4},${b >> 4}`);
  }
  const [r0, g0, b0] = png.pixel(2, png.height / 2);
  log(`${colours.size} colours at ${board.tiles.length} tile centres; edge pixel ${r0},${g0},${b0}`);
  if (colours.size < 3) fail('the tile centres show fewer than 3 colours: the board is not drawn');

  // A phone's browser starts audio suspended until the first touch (headless Chromium does not): suspend it
  // here, and the first touch must bring it back.
  const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext) ?
    Module.SDL2.audioContext.state : 'none');
  await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.suspend());
  const audioBefore = await audioState();

  // A joinable set, tapped with touch events at the tiles' positions.
  const set = board.matchable;
  for (const t of set) {
    await page.touchscreen.tap(t.window[0], t.window[1]);
    await page.waitForTimeout(120);
  }
  const remaining = board.tiles.length - set.length;
  const after = await waitFor('the tapped set to be removed', (s) => Array.isArray(s.tiles) &&
    s.tiles.length <= remaining, 10000);
  log(`tapped a set of ${set.length}: ${after.tiles.length} tiles left, ${after.stars} stars`);
  const audioAfter = await audioState();
  log(`audio before the first touch: ${audioBefore}, after: ${audioAfter}`);
  if (audioAfter !== 'running') fail(`audio is ${audioAfter} after the first touch`);
  // The sound goes through an AudioWorklet: SDL's mixer fills block after block for it, and the browser never
  // warns of a deprecated ScriptProcessorNode.
  const blocks = () => page.evaluate(() => {
    const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    return node && node.worklet instanceof AudioWorkletNode ? node.blocksFilled : -1;
  });
  const blocks0 = await blocks();
  await page.waitForTimeout(1000);
  const blocks1 = await blocks();
  if (blocks0 < 0 || blocks1 <= blocks0) fail(`the sound does not go through the worklet (blocks ${blocks0}, ${blocks1})`);
  if (consoleLines.some((l) => /ScriptProcessorNode/.test(l))) fail('the browser warned of a ScriptProcessorNode');
  log(`the sound goes through an AudioWorklet: ${blocks1 - blocks0} blocks mixed in 1 s`);

  // Hiding the page (the phone's home button) pauses the game, which saves the record: to local storage and to
  // the data folder, which then goes to IndexedDB.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const savedFile = () => page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      try {
        const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/sav');
        get.onsuccess = () => resolve(get.result && get.result.contents ? get.result.contents.length : null);
        get.onerror = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    };
  }));
  let stored = null, fileBytes = null;
  for (let i = 0; i < 50 && !(stored && fileBytes); i++) {
    await page.waitForTimeout(200);
    stored = await page.evaluate(() => window.localStorage.getItem('tilepath/sav'));
    fileBytes = await savedFile();
  }
  if (!stored || stored[0] !== 's' || stored.length < 16) fail('the player record is not in local storage');
  if (!fileBytes) fail('the record file /data/sav did not reach IndexedDB');
  log(`the record is saved: ${stored.length - 1} characters in local storage, ${fileBytes} bytes in IndexedDB`);
  const whileHidden = await describe();
  if (!whileHidden.appPaused) fail('the game did not pause when the page was hidden');
  // Showing the page again resumes the game: its clock runs on.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor('the game to resume after showing the page', (s) => !s.appPaused &&
    s.gameTime > whileHidden.gameTime + 0.5, 10000);
  log('the game paused while the page was hidden and resumed when it was shown again');

  const shuffleLabel = (state) => (state.texts || []).find((t) => /ShuffleBtn\/Name$/.test(t.path));
  if (!shuffleLabel(after) || shuffleLabel(after).text !== 'Shuffle')
    fail(`an English phone should show "Shuffle", got ${JSON.stringify(shuffleLabel(after))}`);

  await context.close();

  // The browser's language picks the texts: a German browser gets the German table. This one has a mouse
  // and no touch screen, and plays a set with mouse clicks.
  const german = await browser.newContext({ viewport, deviceScaleFactor: 1, locale: 'de-DE' });
  const germanPage = await german.newPage();
  germanPage.on('pageerror', (e) => errors.push(`page error (German page): ${e.message}`));
  await germanPage.goto(`${base}/index.html?seed=${encodeURIComponent(seed)}`);
  await germanPage.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
  const germanState = async () =>
    JSON.parse(await germanPage.evaluate(() => Module.UTF8ToString(Module._tp_web_describe())));
  // Without a mode in the address the main menu shows; its Classic button opens the Classic board.
  let menu = null;
  for (let i = 0; i < 50; i++) {
    menu = await germanState();
    if ((menu.texts || []).some((t) => /MainMenu\/ClassicBtn\/Label$/.test(t.path))) break;
    await germanPage.waitForTimeout(200);
  }
  const classicButton = (menu.texts || []).find((t) => /MainMenu\/ClassicBtn\/Label$/.test(t.path));
  if (!classicButton) fail('the main menu shows no Classic button');
  const menuSaid = () => germanPage.evaluate(() => document.getElementById('game-said').textContent);
  for (let i = 0; i < 30 && (await menuSaid()) !== 'Tilepath'; i++) await germanPage.waitForTimeout(100);
  if ((await menuSaid()) !== 'Tilepath') fail(`on the main menu the live region says "${await menuSaid()}"`);
  await germanPage.mouse.click(classicButton.window[0], classicButton.window[1]);
  let label = null;
  for (let i = 0; i < 50 && !(label && label.text === 'Mischen'); i++) {
    const state = JSON.parse(await germanPage.evaluate(() => Module.UTF8ToString(Module._tp_web_describe())));
    label = shuffleLabel(state);
    if (!(label && label.text === 'Mischen')) await germanPage.waitForTimeout(200);
  }
  if (!label || label.text !== 'Mischen')
    fail(`a German browser should show "Mischen", got ${JSON.stringify(label)}`);
  log('a German browser gets the German texts');
  let mouseBoard = null;
  for (let i = 0; i < 100; i++) {
    mouseBoard = await germanState();
    if (Array.isArray(mouseBoard.matchable) && mouseBoard.matchable.length > 0 && mouseBoard.gameState === 0) break;
    await germanPage.waitForTimeout(200);
  }
  if (!mouseBoard || !Array.isArray(mouseBoard.matchable) || !mouseBoard.matchable.length)
    fail('the mouse page shows no joinable set');
  if (mouseBoard.mode !== 'classic' || mouseBoard.setSize !== 2)
    fail(`the Classic button opened ${mouseBoard.mode} with sets of ${mouseBoard.setSize}`);
  for (const t of mouseBoard.matchable) {
    await germanPage.mouse.click(t.window[0], t.window[1]);
    await germanPage.waitForTimeout(120);
  }
  let clicked = null;
  for (let i = 0; i < 50; i++) {
    clicked = await germanState();
    if (clicked.tiles.length <= mouseBoard.tiles.length - mouseBoard.matchable.length) break;
    await germanPage.waitForTimeout(200);
  }
  if (clicked.tiles.length > mouseBoard.tiles.length - mouseBoard.matchable.length)
    fail(`mouse clicks on a joinable set did not remove it (${clicked.tiles.length} tiles left)`);
  log('the main menu\'s Classic button opened a Classic board; mouse clicks removed a pair');
  // The live region says the screen and the HUD's level, time and props, in the game's language.
  const said = await germanPage.evaluate(() => document.getElementById('game-said').textContent);
  const wanted = ['Klassisch', `Level ${clicked.level}`, 'Mischen', 'Zeit'];
  if (!wanted.every((w) => said.includes(w))) fail(`the live region says "${said}", wanted ${wanted.join(', ')}`);
  const gameLang = await germanPage.evaluate(() => document.documentElement.lang);
  if (gameLang !== 'de') fail(`the page's lang is "${gameLang}" for the German game`);
  log(`a screen reader hears "${said}", in the page's language "${gameLang}"`);
  await german.close();

  // The player picks another language in the settings: the page's lang follows at once, and the next visit's
  // cover speaks it before the game runs.
  const chooser = await browser.newContext({ viewport, deviceScaleFactor: 1, locale: 'de-DE' });
  const chooserPage = await chooser.newPage();
  await chooserPage.goto(`${base}/index.html?seed=${encodeURIComponent(seed)}`);
  await chooserPage.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
  const menuState = async () => JSON.parse(await chooserPage.evaluate(() => Module.UTF8ToString(Module._tp_web_describe())));
  const clickStill = async (name) => {
    let last = null;
    for (let i = 0; i < 60; i++) {
      const b = ((await menuState()).buttons || []).find((x) => x.name === name);
      if (b && last && b.window[0] === last.window[0] && b.window[1] === last.window[1])
        return chooserPage.mouse.click(b.window[0], b.window[1]);
      last = b;
      await chooserPage.waitForTimeout(200);
    }
    fail(`the main menu's ${name} never stood still to be clicked`);
  };
  await clickStill('SettingBtn');
  await clickStill('LanguageBtn');
  const pageLang = () => chooserPage.evaluate(() => document.documentElement.lang);
  for (let i = 0; i < 30 && (await pageLang()) === 'de'; i++) await chooserPage.waitForTimeout(100);
  const picked = await pageLang();
  if (picked === 'de') fail('the language button left the page\'s lang at "de"');
  await chooserPage.reload({ waitUntil: 'domcontentloaded' });
  const reloaded = await chooserPage.evaluate(() => ({ lang: document.documentElement.lang,
    cover: document.getElementById('loading-status').textContent }));
  await chooser.close();
  if (reloaded.lang !== picked || /Das Spiel/.test(reloaded.cover))
    fail(`after picking "${picked}" the next visit's page is "${reloaded.lang}" with the cover "${reloaded.cover}"`);
  log(`the player picked "${picked}" on a German browser: the page's lang followed, and the next cover reads ` +
      `"${reloaded.cover}"`);

  // The page before the game starts, in every language of the game and one it does not have (English then).
  const pages = [['en-US', 'en', 'Loading the game'], ['de-AT', 'de', 'Das Spiel wird geladen'],
                 ['es-ES', 'es', 'Cargando el juego'], ['fr-CA', 'fr', 'Chargement du jeu'],
                 ['ja-JP', 'en', 'Loading the game']];
  for (const [locale, lang, cover] of pages) {
    const ctx = await browser.newContext({ viewport, locale });
    const p = await ctx.newPage();
    await p.goto(`${base}/index.html`, { waitUntil: 'domcontentloaded' });
    const shell = await p.evaluate(() => ({
      lang: document.documentElement.lang,
      cover: document.getElementById('loading-status').textContent,
      description: document.querySelector('meta[name="description"]').content,
      viewport: document.querySelector('meta[name="viewport"]').content,
      canvasName: document.getElementById('canvas').getAttribute('aria-label'),
      canvasTouch: getComputedStyle(document.getElementById('canvas')).touchAction,
      bodyTouch: getComputedStyle(document.body).touchAction,
    }));
    await ctx.close();
    if (shell.lang !== lang || !shell.cover.startsWith(cover) || !shell.description)
      fail(`a ${locale} browser: lang "${shell.lang}", cover "${shell.cover}", description "${shell.description}"`);
    if (/user-scalable\s*=\s*no|maximum-scale/.test(shell.viewport)) fail(`zoom is forbidden: ${shell.viewport}`);
    if (!shell.canvasName || shell.canvasTouch !== 'none' || shell.bodyTouch === 'none')
      fail(`the canvas: name "${shell.canvasName}", touch-action ${shell.canvasTouch} (page ${shell.bodyTouch})`);
  }
  log(`the page in ${pages.map((p) => p[0]).join(', ')}: lang, cover and description in the game's language; ` +
      'zoom allowed, the canvas named and alone without the browser\'s gestures');

  if (errors.length) fail(errors.join('\n'));
  log('passed');
} finally {
  await browser.close();
  server.close();
}
