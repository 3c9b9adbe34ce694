// Where a warm start's time goes on the phone profile (4x CPU, 1.6 Mbps, 150 ms round trip): one visit fills
// the service worker's caches (and the kept font bake), then each run reloads the game with Chromium's
// performance trace on and prints the page's marks, the main thread's busy time by kind (script, style and
// layout, paint, ...), the code's compiling, and every task of 10 ms or more, with the machine's load and the
// tasks ready to run during the run.
// A measuring script, not a test: nothing fails on the figures.
//
//   node tests/e2e/web/start_measure.mjs --dir build/web/site [--runs 3] [--query mode=link&seed=7]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { scriptKit } from './script.mjs';
import { serve } from './static_server.mjs';

const { option, log, requireBuilt } = scriptKit('start-measure');
const dir = path.resolve(option('--dir', 'build/web/site'));
const runs = Number(option('--runs', '3'));
const query = option('--query', 'mode=link&seed=7');
requireBuilt(dir, ['tilepath.js', 'sw.js']);

const phone = { latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8, cpu: 4 };
const { server, base } = await serve(() => dir);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tilepath-start-measure-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'en-US',
});
const runnable = () => Number(fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[3].split('/')[0]) - 1;
// The kind of a trace event, for the main thread's busy time.
const kindOf = (name) => {
  if (/^v8\.wasm|WasmCompile|wasm/i.test(name)) return 'wasm compile';
  if (/^(EvaluateScript|v8\.(compile|run|callFunction)|FunctionCall|TimerFire|FireAnimationFrame|RunMicrotasks)$/
    .test(name) || name === 'EventDispatch') return 'script';
  if (/^(ParseHTML|ParseAuthorStyleSheet)$/.test(name)) return 'parse';
  if (/^(UpdateLayoutTree|Layout|RecalculateStyles|UpdateLayerTree|HitTest|PrePaint|Layerize)$/.test(name))
    return 'style and layout';
  if (/^(Paint|PaintImage|CompositeLayers|Commit|RasterTask|Decode Image)$/.test(name)) return 'paint';
  if (/GC|Scavenge|MarkCompact/.test(name)) return 'garbage collection';
  return null;
};

try {
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  const playable = () => page.waitForSelector('html[data-board-playable="1"]', { timeout: 60000 });
  // The first visit: caches filled, the service worker in control, the font bake kept.
  await page.goto(`${base}/index.html?${query}`);
  await playable();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  await page.waitForTimeout(2000);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: phone.latency, downloadThroughput: phone.download, uploadThroughput: phone.upload });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: phone.cpu });
  for (let run = 1; run <= runs; ++run) {
    const events = [];
    cdp.removeAllListeners('Tracing.dataCollected');
    cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
    const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.start', {
      categories: 'devtools.timeline,v8,v8.wasm,blink.user_timing,disabled-by-default-devtools.timeline,gpu,toplevel',
      transferMode: 'ReportEvents',
    });
    const samples = [];
    const sampler = setInterval(() => samples.push(runnable()), 50);
    await page.goto(`${base}/index.html?${query}`, { waitUntil: 'domcontentloaded' });
    await playable();
    clearInterval(sampler);
    await cdp.send('Tracing.end');
    await done;
    const nav = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame);
    const marks = events.filter((e) => e.cat.includes('blink.user_timing') && (e.ph === 'R' || e.ph === 'I'));
    const zero = nav ? nav.ts : Math.min(...events.filter((e) => e.ts > 0).map((e) => e.ts));
    // The page's main thread: the renderer thread that ran the page's marks.
    const mainTid = marks.length ? marks[0].tid : null;
    const mainPid = marks.length ? marks[0].pid : null;
    const main = events.filter((e) => e.tid === mainTid && e.pid === mainPid && e.ph === 'X' && e.dur > 0);
    const end = (events.filter((e) => e.name === 'tilepath-board-playable').map((e) => e.ts)[0] || 0) - zero;
    const tasks = main.filter((e) => e.name === 'ThreadControllerImpl::RunTask');
    const busy = tasks.reduce((a, e) => a + e.dur, 0);
    const byKind = new Map();
    for (const e of main) {
      const kind = kindOf(e.name);
      if (!kind) continue;
      // Only the outermost event of a kind counts (script inside script is one).
      const inside = main.some((o) => o !== e && kindOf(o.name) === kind && o.ts <= e.ts &&
                                      o.ts + o.dur >= e.ts + e.dur && (o.ts < e.ts || o.dur > e.dur));
      if (!inside) byKind.set(kind, (byKind.get(kind) || 0) + e.dur);
    }
    const ms = (us) => (us / 1000).toFixed(0);
    const avg = samples.reduce((a, b) => a + b, 0) / Math.max(1, samples.length) / os.cpus().length;
    log(`run ${run}: board playable at ${ms(end)} ms; main thread busy ${ms(busy)} ms in tasks ` +
        `(${avg.toFixed(2)} tasks ready per core; load average ${os.loadavg()[0].toFixed(1)})`);
    console.log('  marks: ' + marks.map((m) => `${ms(m.ts - zero)} ${m.name}`).join(', '));
    console.log('  by kind: ' + [...byKind].sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${ms(v)}`).join(', '));
    // The code's compiling and instantiating, on the main thread and off it.
    const wasm = new Map();
    for (const e of events.filter((e) => /wasm/i.test(e.name) && e.ph === 'X')) {
      const name = e.name + (e.tid === mainTid ? ' (main)' : '');
      const [n, dur] = wasm.get(name) || [0, 0];
      wasm.set(name, [n + 1, dur + e.dur]);
    }
    console.log('  wasm: ' + [...wasm].filter(([, [, d]]) => d >= 1000)
      .map(([k, [n, d]]) => `${k} x${n} ${ms(d)}`).join(', '));
    const longest = tasks.filter((t) => t.ts - zero < end && t.dur >= 10000);
    for (const t of longest.sort((a, b) => a.ts - b.ts)) {
      const inner = main.filter((e) => e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur && !/RunTask/.test(e.name))
        .sort((a, b) => b.dur - a.dur).slice(0, 5).map((e) => `${e.name} ${ms(e.dur)}`).join(', ');
      const where = t.args && t.args.src_func ? ` (${t.args.src_func})` : '';
      console.log(`  task at ${ms(t.ts - zero)} ms for ${ms(t.dur)} ms${where}: ${inner}`);
    }
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
