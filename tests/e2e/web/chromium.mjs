// Headless Chromium as the web tests and measuring scripts run it: root in CI, WebGL on the software
// rasteriser (SwiftShader: the machine has no GPU).
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

export async function launchChromium(extraArgs = []) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           ...extraArgs],
  });
}
