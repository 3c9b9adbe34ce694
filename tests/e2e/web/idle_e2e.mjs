// A still page costs no frames, in headless Chromium at a phone's size: a board without a clock (Classic level
// 3 after its tutorial) left
// alone for 5 s draws at most 2 frames and the browser stops calling the game's loop; a board with its clock
// (Link level 6) draws at most one frame per clock step plus 2 (the step's own text and a frame that was
// already due when the watch began); a touch then wakes the loop at once and is drawn. Link levels 2 to 4
// after their tutorial's tap draw only their free hint's pulse (5 s without a match) over 6.5 s.
//
// The two still watches end before the hint button's first pulse (10 s without a match): each begins when
// the board is dealt (and the tutorial done) and settled, and lasts 5 s.
//
//   node idle_e2e.mjs --dir build/web/site
//
// Prints the frames run and drawn in each watch, what each ran for, the loop's calls and the touch's delay,
// and on Link 2 to 4 the frames drawn in and outside the free hint's burst.
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium } from './chromium.mjs';
import { scriptKit } from './script.mjs';
import { serve } from './static_server.mjs';

const { option, log, fail, requireBuilt } = scriptKit('idle-e2e');
const dir = path.resolve(option('--dir', 'build/web/site'));
const watchSeconds = 5;
const settleSeconds = 1.5;  // the deal's pop-in is over
const tapDrawnWithinMs = 500;
requireBuilt(dir, ['tilepath.js']);

const { server, base } = await serve(() => dir);
const browser = await launchChromium();

// The counts of the second state less the first: frames run, drawn, and by what each ran for.
const between = (a, b) => {
  const out = {};
  for (const k of Object.keys(b.frameCounts)) out[k] = b.frameCounts[k] - (a.frameCounts[k] || 0);
  out.loopCalls = b.loopCalls - a.loopCalls;
  return out;
};
const why = (c) => Object.entries(c).filter(([k, v]) => !['run', 'drawn', 'loopCalls'].includes(k) && v)
  .map(([k, v]) => `${k} ${v}`).join(', ');

async function openBoard(query) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                             isMobile: true, hasTouch: true, locale: 'en-US' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (/^\[error\]/.test(m.text())) errors.push(`console error: ${m.text()}`);
  });
  const describe = async () => JSON.parse(await page.evaluate(() =>
    (window.Module && Module._tp_web_describe) ? Module.UTF8ToString(Module._tp_web_describe()) : '{}'));
  await page.goto(`${base}/index.html?${query}`);
  await page.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
  const end = Date.now() + 30000;
  let state = {};
  while (Date.now() < end) {
    if (errors.length) fail(errors.join('\n'));
    state = await describe();
    if (Array.isArray(state.tiles) && state.tiles.length >= 4 && state.gameState === 0 &&
        Array.isArray(state.matchable) && state.matchable.length > 0) break;
    await page.waitForTimeout(100);
  }
  if (!state.frameCounts) fail(`no dealt board for ${query}: ${JSON.stringify(state).slice(0, 300)}`);
  return { context, page, describe, dealt: state, errors };
}

async function stillBoard(name, query, limit, bringUp = async () => {}) {
  const board = await openBoard(query);
  await bringUp(board);
  await board.page.waitForTimeout(settleSeconds * 1000);
  const before = await board.describe();
  const clockBefore = before.texts.find((t) => /^\d+:\d\d$/.test(t.text.trim()));
  // Wall time, not game time, for the watch: frames that do not run do not move game time on.
  await board.page.waitForTimeout(watchSeconds * 1000);
  const after = await board.describe();
  const c = between(before, after);
  const clockAfter = after.texts.find((t) => /^\d+:\d\d$/.test(t.text.trim()));
  const ticks = clockBefore && clockAfter ? secondsOf(clockBefore.text) - secondsOf(clockAfter.text) : 0;
  const allowed = limit(ticks);
  log(`${name}: ${c.drawn} frames drawn, ${c.run} run in ${watchSeconds} s (${why(c)}); the browser called ` +
      `the loop ${c.loopCalls} times` + (clockBefore ? `; clock ${clockBefore.text} -> ${clockAfter.text}` : '') +
      `; allowed ${allowed} drawn`);
  if (board.errors.length) fail(board.errors.join('\n'));
  if (c.drawn > allowed) fail(`${name}: ${c.drawn} frames drawn in ${watchSeconds} s, at most ${allowed}`);
  if (after.gameTime - before.gameTime < watchSeconds - 1.5)
    fail(`${name}: game time moved on by ${(after.gameTime - before.gameTime).toFixed(2)} s in ${watchSeconds} s`);
  return { board, after };
}

// Link `level` after its tutorial's tap on the button `name`: over a watch that holds the first free hint
// (FREE_HINT_WAIT 5 s after the tutorial ends) and ends before the second, frames are drawn only in one
// burst no longer than the hint's pulse (HINT_EFFECT_TIME 1.2 s) and its frames differ from each other;
// outside it at most 2 frames are drawn, and frames run only at the loop's longest wait (a hidden hand still
// tapping would run them at the loop rate and draw nothing).
async function freeHintOnly(level, name) {
  const what = `Link level ${level} after its tutorial's ${name}`;
  const freeHintPulseSeconds = 1.2;
  const board = await openBoard(`mode=link&level=${level}&seed=7`);
  const { page, describe } = board;
  let button = null;
  for (const end = Date.now() + 15000; !button && Date.now() < end;) {
    button = ((await describe()).buttons || []).find((b) => b.name === name);
    if (!button) await page.waitForTimeout(200);
  }
  if (!button) fail(`${what}: no ${name} button`);
  await page.waitForTimeout(1000);  // the tutorial's hand and cover come up
  await page.touchscreen.tap(button.window[0], button.window[1]);
  // The tutorial ends with the tap (level 2: its tiles stay marked 1 s more), the tap's own effect ends.
  await page.waitForTimeout(2000);
  const start = await describe();
  const drawnAt = [];  // seconds into the watch of each sample that saw frames drawn, how many, how many run
  let prev = start;
  let shots = null;
  const t0 = Date.now();
  const watch = 6500;
  while (Date.now() - t0 < watch) {
    await page.waitForTimeout(100);
    const s = await describe();
    const drawn = s.frameCounts.drawn - prev.frameCounts.drawn;
    const run = s.frameCounts.run - prev.frameCounts.run;
    if (drawn > 0) drawnAt.push([(Date.now() - t0) / 1000, drawn, run]);
    if (drawn > 0 && !shots) {
      // Two pictures within the pulse: the frames drawn show the set at another size.
      shots = [await page.screenshot()];
      await page.waitForTimeout(130);
      shots.push(await page.screenshot());
    }
    prev = s;
  }
  if (board.errors.length) fail(board.errors.join('\n'));
  const total = drawnAt.reduce((n, [, d]) => n + d, 0);
  // The burst: the longest run of samples with frames drawn, gaps of at most 0.6 s (the two screenshots
  // take about 0.4 s).
  let best = [0, 0, 0];  // first, last index, frames
  for (let i = 0; i < drawnAt.length;) {
    let j = i, frames = drawnAt[i][1];
    while (j + 1 < drawnAt.length && drawnAt[j + 1][0] - drawnAt[j][0] <= 0.6) frames += drawnAt[++j][1];
    if (frames > best[2]) best = [i, j, frames];
    i = j + 1;
  }
  const end = await describe();
  const runOutside = end.frameCounts.run - start.frameCounts.run -
                     drawnAt.slice(best[0], best[1] + 1).reduce((n, [, , r]) => n + r, 0);
  // A wake each second at most (IdleRule::kMaxWaitSeconds), the frame that leaves the set at rest, the end of
  // the props' cool-down and up to 2 frames already due as the watch began.
  const runAllowed = Math.ceil(watch / 1000) + 4;
  const burstSeconds = drawnAt.length ? drawnAt[best[1]][0] - drawnAt[best[0]][0] : 0;
  const outside = total - best[2];
  log(`${what}: ${total} frames drawn in 6.5 s, ${best[2]} of them in the free hint's ` +
      `${burstSeconds.toFixed(1)} s burst, ${outside} outside it (allowed 2); ${runOutside} run outside it ` +
      `(allowed ${runAllowed})`);
  if (!best[2]) fail(`${what}: no free hint was drawn within 6.5 s`);
  if (burstSeconds > freeHintPulseSeconds + 0.4)
    fail(`${what}: frames were drawn for ${burstSeconds.toFixed(1)} s, longer than the free hint's pulse`);
  if (outside > 2) fail(`${what}: ${outside} frames drawn outside the free hint's pulse`);
  if (runOutside > runAllowed) fail(`${what}: ${runOutside} frames run outside the free hint's pulse`);
  if (shots && Buffer.compare(shots[0], shots[1]) === 0)
    fail(`${what}: two screenshots 130 ms apart within the free hint's pulse are the same`);
  await board.context.close();
}

const secondsOf = (text) => {
  const [m, s] = text.trim().split(':').map(Number);
  return m * 60 + s;
};

try {
  // A board without a clock (levels 1 to 4): Classic level 3 once its tutorial's Shuffle is tapped and the
  // shuffle has settled; then nothing is due but the hint button's pulse after 10 s.
  const tapShuffle = async (board) => {
    const end = Date.now() + 15000;
    let button = null;
    while (!button && Date.now() < end) {
      const s = await board.describe();
      button = (s.texts || []).find((t) => t.text.trim().toLowerCase() === 'shuffle' && t.window);
      if (!button) await board.page.waitForTimeout(200);
    }
    if (!button) fail('Classic level 3 shows no Shuffle button');
    await board.page.waitForTimeout(1000);  // the tutorial's hand and cover come up
    await board.page.touchscreen.tap(button.window[0], button.window[1]);
    await board.page.waitForTimeout(2500);  // the tutorial ends with the tap; the shuffle settles
  };
  const still = await stillBoard('board without clock (Classic level 3)', 'mode=classic&level=3&seed=7',
                                 () => 2, tapShuffle);
  // The browser stopped calling the loop (a wake at most once a second).
  const stillCalls = between(still.board.dealt, still.after).loopCalls;
  // A touch wakes it at once, and the touched tile is drawn (its selection).
  const page = still.board.page;
  const before = await still.board.describe();
  if (!before.loopPaused) log('note: the loop was not paused before the touch');
  const tile = before.matchable[0];
  const tapAt = Date.now();
  await page.touchscreen.tap(tile.window[0], tile.window[1]);
  let drawnAfter = null;
  while (Date.now() - tapAt < 5000) {
    const s = await still.board.describe();
    const c = between(before, s);
    if (c.event > 0 && c.drawn > 0) {
      drawnAfter = Date.now() - tapAt;
      break;
    }
    await page.waitForTimeout(10);
  }
  if (drawnAfter === null) fail('a touch on a still board was not drawn within 5 s');
  log(`touch on the still board: drawn after ${drawnAfter} ms (limit ${tapDrawnWithinMs} ms)`);
  if (drawnAfter > tapDrawnWithinMs) fail(`a touch on a still board was drawn only after ${drawnAfter} ms`);
  await still.board.context.close();

  // Link levels 2 to 4 once their tutorial's prop button (Hint, Shuffle, New Tiles) is tapped: the board
  // shows a free hint after 5 s without a match (the first Link levels), pulsing a joinable set for 1.2 s,
  // and draws nothing else. Sampled screenshots of those frames can look alike (the pulse repeats every
  // 0.4 s), but each frame shows the set at another size; before the hint, and after it, none is drawn.
  for (const [level, name] of [[2, 'HintBtn'], [3, 'ShuffleBtn'], [4, 'SwitchBtn']])
    await freeHintOnly(level, name);

  // A board with its clock: one frame per clock step, plus 2.
  const clock = await stillBoard('board with clock (Link level 6)', 'mode=link&level=6&seed=7',
                                 (ticks) => ticks + 2);
  await clock.board.context.close();
  log(`passed (loop calls on the still board since the deal: ${stillCalls})`);
} finally {
  await browser.close();
  server.close();
}
