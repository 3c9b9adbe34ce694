// What a busy frame costs the web game in Chromium without a GPU (WebGL on SwiftShader, the software
// rasteriser a browser falls back to): a full 9 x 11 Link board (level 82) in a phone's viewport, one joinable
// set tapped every 0.4 s so that stars fly, for 10 s. Prints the page's frame rate and the gaps between its
// animation frames (what the player sees), the game frames drawn per second, and the main thread's script and
// task time per drawn frame (the browser's own counters), with the machine's load average.
// A measuring script, not a test: nothing fails on the figures.
//
//   node tests/e2e/web/frame_measure.mjs --dir build/web/site [--seconds 10] [--runs 3] [--dpr 2]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from './chromium.mjs';
import { scriptKit } from './script.mjs';
import { serve } from './static_server.mjs';

const { option, log, fail, requireBuilt } = scriptKit('frame-measure');
const dir = path.resolve(option('--dir', 'build/web/site'));
const seconds = Number(option('--seconds', '10'));
const runs = Number(option('--runs', '3'));
const dpr = Number(option('--dpr', '2'));
const level = option('--level', '82');
requireBuilt(dir, ['tilepath.js']);

const { server, base } = await serve(() => dir);
const browser = await launchChromium();
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

async function measureOnce(run) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: dpr,
                                             isMobile: true, hasTouch: true, locale: 'en-US' });
  const page = await context.newPage();
  const describe = async () => JSON.parse(await page.evaluate(() =>
    (window.Module && Module._tp_web_describe) ? Module.UTF8ToString(Module._tp_web_describe()) : '{}'));
  await page.goto(`${base}/index.html?mode=link&level=${level}&seed=${11 + run}`);
  await page.waitForSelector('html[data-game-ready="1"]', { timeout: 60000 });
  let state = {};
  const dealtBy = Date.now() + 30000;
  while (Date.now() < dealtBy) {
    state = await describe();
    if (Array.isArray(state.tiles) && state.tiles.length >= 40 && state.gameState === 0) break;
    await page.waitForTimeout(100);
  }
  if (!Array.isArray(state.tiles) || state.tiles.length < 40) throw new Error('no full board came up');
  await page.waitForTimeout(1500);  // the deal's pop-in
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  // The page's animation frames, stamped: their gaps are what the player sees.
  await page.evaluate(() => {
    window.tpFrameStamps = [];
    const stamp = (t) => { window.tpFrameStamps.push(t); requestAnimationFrame(stamp); };
    requestAnimationFrame(stamp);
  });
  const before = await describe();
  const tilesAtStart = before.tiles.length;
  const m0 = await metrics();
  const start = Date.now();
  let sets = 0;
  while (Date.now() - start < seconds * 1000) {
    const s = await describe();
    if (Array.isArray(s.matchable) && s.matchable.length > 0) {
      for (const t of s.matchable) await page.touchscreen.tap(t.window[0], t.window[1]);
      ++sets;
    }
    const next = start + sets * 400;
    await page.waitForTimeout(Math.max(20, next - Date.now()));
  }
  const elapsed = (Date.now() - start) / 1000;
  const after = await describe();
  const m1 = await metrics();
  const stamps = await page.evaluate(() => window.tpFrameStamps);
  await context.close();
  const gaps = [];
  for (let i = 1; i < stamps.length; i++) gaps.push(stamps[i] - stamps[i - 1]);
  gaps.sort((a, b) => a - b);
  const drawn = after.frameCounts.drawn - before.frameCounts.drawn;
  const pageFps = stamps.length / elapsed;
  return {
    tilesAtStart, sets, pageFps, drawnFps: drawn / elapsed,
    gapMedian: quantile(gaps, 0.5), gapP95: quantile(gaps, 0.95), gapMax: gaps[gaps.length - 1],
    longGaps: gaps.filter((g) => g > 25).length,
    scriptMsPerDrawn: 1000 * (m1.ScriptDuration - m0.ScriptDuration) / Math.max(1, drawn),
    taskMsPerDrawn: 1000 * (m1.TaskDuration - m0.TaskDuration) / Math.max(1, drawn),
  };
}

const load = os.loadavg()[0];
const results = [];
try {
  for (let r = 0; r < runs; r++) {
    const x = await measureOnce(r);
    results.push(x);
    console.log(`run ${r + 1}: ${x.tilesAtStart} tiles, ${x.sets} sets tapped; page ${x.pageFps.toFixed(1)} fps, ` +
                `gaps median ${x.gapMedian.toFixed(1)} ms, 95th ${x.gapP95.toFixed(1)} ms, max ` +
                `${x.gapMax.toFixed(1)} ms, ${x.longGaps} over 25 ms; game ${x.drawnFps.toFixed(1)} frames drawn/s; ` +
                `main thread per drawn frame: script ${x.scriptMsPerDrawn.toFixed(2)} ms, tasks ` +
                `${x.taskMsPerDrawn.toFixed(2)} ms`);
  }
} finally {
  await browser.close();
  server.close();
}
const median = (key) => {
  const v = results.map((x) => x[key]).sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
};
console.log(`median of ${runs}: page ${median('pageFps').toFixed(1)} fps, gaps median ${median('gapMedian').toFixed(1)}` +
            ` ms, 95th ${median('gapP95').toFixed(1)} ms, max ${median('gapMax').toFixed(1)} ms; game ` +
            `${median('drawnFps').toFixed(1)} frames drawn/s; script ${median('scriptMsPerDrawn').toFixed(2)} ms and ` +
            `tasks ${median('taskMsPerDrawn').toFixed(2)} ms per drawn frame; load average ${load.toFixed(1)} ` +
            `before, ${os.loadavg()[0].toFixed(1)} after, ${os.cpus().length} cores; device pixel ratio ${dpr}`);
