// Keys, a gamepad and calm motion in headless Chromium: serves the built folder on 127.0.0.1, then
//   - with the system's reduced-motion wish (emulated), the main menu's breathing Play button stands still
//     over a few looks, and without it the same look changes (the breathing plays);
//   - on a Link board, the arrow keys walk the focus ring to each tile of a joinable set and Enter taps it:
//     the set goes, as with touches; Escape then pauses and the ring lands on the pause panel's Resume,
//     which Enter presses;
//   - on the main menu Tab and Shift+Tab step the ring in reading order (the page keeps the keys);
//   - a standard gamepad (the page's Gamepad API given one pad) walks the main menu with its d-pad and its
//     left stick, and its A button presses Classic, which opens the Classic board.
//
//   node keys_e2e.mjs --dir build/web/site [--seed 7]
//
// Exits non-zero with a reason on any failure.
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium } from './chromium.mjs';
import { scriptKit } from './script.mjs';
import { serve } from './static_server.mjs';

const { option, log, fail, requireBuilt } = scriptKit('keys-e2e');
const dir = path.resolve(option('--dir', 'build/web/site'));
const seed = option('--seed', '7');
const viewport = { width: 390, height: 844 };

requireBuilt(dir, ['index.html', 'tilepath.js', 'tilepath.wasm']);

const { server, base } = await serve(() => dir);
const browser = await launchChromium();
const errors = [];

// A page of the game with its state reader; `query` is the address's parameters.
async function open(context, query) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (/^\[error\]/.test(m.text()) || (m.type() === 'error' && !/^\[(info|warning)\]/.test(m.text())))
      errors.push(`console error: ${m.text()}`);
  });
  await page.goto(`${base}/index.html?seed=${encodeURIComponent(seed)}${query}`);
  await page.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
  const describe = async () => JSON.parse(await page.evaluate(() =>
    (window.Module && Module._tp_web_describe) ? Module.UTF8ToString(Module._tp_web_describe()) : '{}'));
  const waitFor = async (what, test, timeoutMs = 15000) => {
    const end = Date.now() + timeoutMs;
    let last = {};
    while (Date.now() < end) {
      if (errors.length) fail(errors.join('\n'));
      last = await describe();
      if (test(last)) return last;
      await page.waitForTimeout(100);
    }
    fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 600)}`);
  };
  return { page, describe, waitFor };
}

const button = (state, name) => (state.buttons || []).find((b) => b.name === name);
const near = (a, b, within) => Math.abs(a[0] - b[0]) <= within && Math.abs(a[1] - b[1]) <= within;

// Screenshots of the Play button's box, some apart in time: how many differ from the first.
async function playButtonLooks(game) {
  const menu = await game.waitFor('the main menu', (s) => !!button(s, 'PlayBtn'));
  const [x, y] = button(menu, 'PlayBtn').window;
  const clip = { x: x - 130, y: y - 55, width: 260, height: 110 };
  await game.page.waitForTimeout(800);  // the menu's pop-in is over
  const first = await game.page.screenshot({ clip });
  let differing = 0;
  for (let i = 0; i < 4; i++) {
    await game.page.waitForTimeout(300);
    if (!first.equals(await game.page.screenshot({ clip }))) differing++;
  }
  return differing;
}

// Presses arrow keys (or the pad's d-pad) until the focus ring stands on `goal` (window points).
async function walkTo(game, goal, within, move) {
  for (let step = 0; step < 40; step++) {
    const state = await game.describe();
    if (!state.focusRing) {
      await move('ArrowDown');
    } else {
      const at = state.focusRing.window;
      if (near(at, goal, within)) return;
      const dx = goal[0] - at[0], dy = goal[1] - at[1];
      // Window points grow downwards.
      await move(Math.abs(dx) >= Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft')
                                              : (dy > 0 ? 'ArrowDown' : 'ArrowUp'));
    }
    await game.page.waitForTimeout(60);
  }
  fail(`the focus ring did not reach ${goal}; it stands at ${JSON.stringify((await game.describe()).focusRing)}`);
}

try {
  // ---- Calm motion from the system's wish, and full motion without it.
  const calm = await browser.newContext({ viewport, deviceScaleFactor: 1, reducedMotion: 'reduce' });
  const calmLooks = await playButtonLooks(await open(calm, ''));
  log(`reduced motion: ${calmLooks} of 4 looks at the Play button differ from the first`);
  if (calmLooks !== 0) fail('with reduced motion the Play button still breathes');
  await calm.close();
  const lively = await browser.newContext({ viewport, deviceScaleFactor: 1, reducedMotion: 'no-preference' });
  const livelyLooks = await playButtonLooks(await open(lively, ''));
  log(`full motion: ${livelyLooks} of 4 looks at the Play button differ from the first`);
  if (livelyLooks === 0) fail('without reduced motion the Play button does not breathe');
  await lively.close();

  // ---- Arrow keys and Enter join a set on a Link board.
  const keys = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  const game = await open(keys, '&mode=link');
  const board = await game.waitFor('a dealt board', (s) => Array.isArray(s.tiles) && s.tiles.length >= 4 &&
    s.gameState === 0 && Array.isArray(s.matchable) && s.matchable.length > 0, 30000);
  await game.page.waitForTimeout(1000);  // the deal's tweens settle
  const press = (key) => game.page.keyboard.press(key);
  for (const tile of board.matchable) {
    await walkTo(game, tile.window, board.cell / 3, press);
    await press('Enter');
    await game.page.waitForTimeout(150);
  }
  const remaining = board.tiles.length - board.matchable.length;
  const after = await game.waitFor('the set tapped by keys to go', (s) => Array.isArray(s.tiles) &&
    s.tiles.length <= remaining, 10000);
  log(`arrow keys and Enter joined a set of ${board.matchable.length}: ${after.tiles.length} tiles left`);
  // Past the tutorials, Escape pauses: the focus goes into the pause panel, on Resume, and Enter there plays
  // on.
  await game.page.close();
  const level = await open(keys, '&mode=link&level=6');
  await level.waitFor('a board in play', (s) => Array.isArray(s.tiles) && s.tiles.length > 0 && s.gameState === 0 &&
    !!button(s, 'PauseBtn'), 30000);
  await level.page.keyboard.press('Escape');
  const paused = await level.waitFor('the ring on the pause panel\'s Resume', (s) => !!button(s, 'ResumeBtn') &&
    s.focusRing && near(s.focusRing.window, button(s, 'ResumeBtn').window, 10));
  log(`Escape paused and the ring stands on Resume (${paused.focusRing.window.map(Math.round)})`);
  // A screen reader hears the screen change: the pause panel's title over the board, then the board again.
  const hears = async (what, start) => {
    const said = () => level.page.evaluate(() => document.getElementById('game-said').textContent);
    for (let end = Date.now() + 3000; Date.now() < end && !(await said()).startsWith(start);)
      await level.page.waitForTimeout(100);
    const text = await said();
    if (!text.startsWith(start)) fail(`${what}: the live region says "${text}", not "${start}..."`);
    return text;
  };
  const pausedSaid = await hears('paused', 'Paused. Level 6. Time');
  await level.page.waitForTimeout(300);  // the panel has grown
  await level.page.keyboard.press('Enter');
  await level.waitFor('play again after Resume', (s) => s.gameState === 0 && !button(s, 'ResumeBtn'));
  const playSaid = await hears('resumed', 'Level 6. Time');
  log(`Enter on Resume took the game back; a screen reader heard "${pausedSaid}", then "${playSaid}"`);
  await keys.close();

  // ---- A standard gamepad on the main menu: the d-pad walks to Classic and A presses it.
  const pads = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  await pads.addInitScript(() => {
    const pad = { id: 'Test pad (standard)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                  axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [pad] });
    window.__pad = pad;
  });
  const padGame = await open(pads, '');
  // Standard mapping: 0 A, 12 up, 13 down, 14 left, 15 right.
  const padButtons = { ArrowUp: 12, ArrowDown: 13, ArrowLeft: 14, ArrowRight: 15, A: 0 };
  const tapPad = async (name) => {
    for (const pressed of [true, false]) {
      await padGame.page.evaluate(([i, down]) => {
        const b = window.__pad.buttons[i];
        b.pressed = down;
        b.value = down ? 1 : 0;
        window.__pad.timestamp++;
      }, [padButtons[name], pressed]);
      await padGame.page.waitForTimeout(80);
    }
  };
  const menu = await padGame.waitFor('the main menu', (s) => !!button(s, 'ClassicBtn'));
  // Tab and Shift+Tab: the first shows the ring on the first control, then reading order.
  const ringOn = (name) => (s) => !!button(s, name) && s.focusRing && near(s.focusRing.window, button(s, name).window, 10);
  for (const [key, name] of [['Tab', 'PlayBtn'], ['Tab', 'ClassicBtn'], ['Tab', 'SettingBtn'],
                             ['Shift+Tab', 'ClassicBtn']]) {
    await padGame.page.keyboard.press(key);
    await padGame.waitFor(`${key} to the ${name}`, ringOn(name), 3000);
  }
  log('Tab and Shift+Tab stepped the ring Play, Classic, Settings, back to Classic');
  // The left stick: a push up steps once to Play, a push down back to Classic (standard axes 0 and 1).
  const stick = async (y) => {
    await padGame.page.evaluate((v) => { window.__pad.axes[1] = v; window.__pad.timestamp++; }, y);
    await padGame.page.waitForTimeout(100);
  };
  // A resting stick's small noise first: SDL takes an axis's first reading as its resting value (a real pad
  // reports such noise as soon as it is read), and it must not move the focus.
  await stick(0.02);
  if (!ringOn('ClassicBtn')(await padGame.describe())) fail('a resting stick moved the focus');
  await stick(-1);
  await padGame.waitFor('the stick pushed up to Play', ringOn('PlayBtn'), 3000);
  await stick(0);
  await stick(1);
  await padGame.waitFor('the stick pushed down to Classic', ringOn('ClassicBtn'), 3000);
  await stick(0);
  log('the left stick stepped the ring up to Play and down to Classic');
  await walkTo(padGame, button(menu, 'ClassicBtn').window, 10, tapPad);
  await tapPad('A');
  const classic = await padGame.waitFor('the Classic board', (s) => s.mode === 'classic' &&
    Array.isArray(s.tiles) && s.tiles.length > 0 && !button(s, 'ClassicBtn'));
  log(`a gamepad's d-pad and A opened the Classic board (${classic.tiles.length} tiles)`);
  await pads.close();

  if (errors.length) fail(errors.join('\n'));
  log('passed');
} finally {
  await browser.close();
  server.close();
}
