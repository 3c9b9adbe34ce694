// What every web test and measuring script starts with: its command-line options, log lines stamped with the
// seconds since it started, a failure that stops it with its reason, and the check that the web game is built.
import fs from 'node:fs';
import path from 'node:path';

export function scriptKit(name, argv = process.argv.slice(2)) {
  const started = Date.now();
  const option = (flag, fallback) => {
    const i = argv.indexOf(flag);
    return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
  };
  const log = (text) => console.log(`${name} [${((Date.now() - started) / 1000).toFixed(1)} s] ${text}`);
  const fail = (text) => {
    console.error(`${name}: FAILED: ${text}`);
    process.exitCode = 1;
    throw new Error(text);
  };
  const requireBuilt = (dir, files) => {
    for (const file of files)
      if (!fs.existsSync(path.join(dir, file))) {
        console.error(`${name}: ${path.join(dir, file)} is missing: build the web target first`);
        process.exit(1);
      }
  };
  return { option, log, fail, requireBuilt };
}
