// Whether a timed run here stands for a phone: the machine was quiet and its CPU at least as fast as the one the
// web game's time budgets were met on. The offline test (start times) and the audit (Lighthouse's scores and
// metrics) check their time budgets only when it was, and otherwise print why not:
//   - during the run, the tasks ready to run (the kernel's count in /proc/loadavg, sampled every 50 ms, the
//     test's own browser included) average at most `quiet.runnablePerCore` per core: then more than half the
//     cores have nothing to run, so the page's threads (main, compositor, the software GPU's) get a core each
//     as they wake instead of waiting their turn behind other work; on a busier machine the times stretch by
//     however much that other work happens to take. (The 1-minute load average lags by a minute: a build that
//     starts during the run would not show in it.)
//   - the CPU probe (a fixed integer loop in a page, unthrottled, best of 7) takes at most `quiet.probeMs`:
//     this machine, an AMD EPYC core, takes 29-31 ms; a slower CPU slowed down 4x is a slower device than the
//     phone the budgets are for.
import fs from 'node:fs';
import os from 'node:os';

export const quiet = { runnablePerCore: 0.5, probeMs: 32 };
export const cores = os.cpus().length;

// Samples the tasks ready to run until stop() is called, which gives their mean per core (NaN without
// /proc/loadavg). The sampler itself is one of them while it reads, so it is not counted.
export const sampleRunnable = () => {
  const samples = [];
  const read = () => {
    try {
      const running = Number(fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[3].split('/')[0]);
      if (Number.isFinite(running)) samples.push(Math.max(0, running - 1));
    } catch {}
  };
  read();
  const timer = setInterval(read, 50);
  return () => {
    clearInterval(timer);
    return samples.length ? samples.reduce((a, b) => a + b, 0) / samples.length / cores : NaN;
  };
};

// The CPU probe's best time in ms, run in `page` (a Playwright page), unthrottled.
export const probeCpu = (page) => page.evaluate(() => {
  const once = () => {
    const t0 = performance.now();
    let x = 1, sum = 0;
    for (let i = 0; i < 2e7; i++) {
      x = (Math.imul(x, 1103515245) + 12345) | 0;
      sum ^= x >>> 16;
    }
    return [performance.now() - t0, sum];
  };
  let best = Infinity;
  for (let k = 0; k < 7; k++) best = Math.min(best, once()[0]);
  return best;
});

// Why a timed run does not count, given the tasks ready to run per core during it and the CPU probe, or ''
// when it does.
export const notMeaningful = (runnable, probeMs) => {
  if (!Number.isFinite(runnable)) return 'this system has no /proc/loadavg to tell whether it is busy';
  if (runnable > quiet.runnablePerCore)
    return `${runnable.toFixed(2)} tasks per core were ready to run (above ${quiet.runnablePerCore}): a busy machine is not a phone`;
  if (probeMs > quiet.probeMs)
    return `the CPU probe took ${probeMs.toFixed(0)} ms (above ${quiet.probeMs} ms): this CPU slowed down 4x is slower than a phone`;
  return '';
};

export const machineFigures = (runnable, probeMs) =>
  `${runnable.toFixed(2)} tasks ready per core of ${cores}, CPU probe ${probeMs.toFixed(0)} ms`;

// The --times option of a timed test: auto (check the time budgets only on a quiet phone measurement), check
// (whatever the machine) or report (only print them); exits on any other value.
export const timesModeOption = (option, name) => {
  const mode = option('--times', 'auto');
  if (!['auto', 'check', 'report'].includes(mode)) {
    console.error(`${name}: --times is auto, check or report, not ${mode}`);
    process.exit(2);
  }
  return mode;
};
