// Shared pieces of the end-to-end journeys: a tavrel-devhost on a free
// loopback port and Debian's Chromium driven by playwright-core.
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';

export async function startDevhost() {
  const binary = process.env.TAVREL_DEVHOST;
  if (!binary) throw new Error('TAVREL_DEVHOST must name the tavrel-devhost binary');
  const child = spawn(binary, ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/serving (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (match) resolve(match[1]);
    });
    child.on('exit', (code) => reject(new Error(`tavrel-devhost exited with ${code}`)));
  });
  return { url, stop: () => child.kill('SIGTERM') };
}

// Playwright gives each launch a fresh, empty profile. The flags keep
// Chromium off a network this machine does not have.
export async function launchBrowser() {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return { browser, close: () => browser.close() };
}
