// What the web edition's tests and benchmarks share: the site served from 127.0.0.1, Debian's
// chromium driven by playwright-core, the canvas read back at VGA resolution, and reference
// screens from the headless runner.
'use strict';

const { spawn, spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');

// Serves the site folder on a free port (or the one given), cross-origin isolated unless plain;
// resolves to { url, stop }.
function serve(site, plain = false, port = 0) {
  return new Promise((resolve, reject) => {
    const args = [path.join(root, 'tools', 'serve.py'), ...(plain ? ['--plain'] : []), site,
                  String(port)];
    const server = spawn('python3', args,
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(chunk.toString());
      if (found) resolve({ url: found[0], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A closed network: nothing of the browser's own may try to reach out.
const BrowserArgs = ['--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--no-first-run', '--disable-default-apps',
                     '--disable-extensions'];
async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: BrowserArgs });
}

// A browser with a profile on disk, as a player's is (a fresh context is an incognito one, where
// nothing can be installed); resolves to its one context.
async function launchProfile(folder, viewport = { width: 960, height: 720 }) {
  return chromium.launchPersistentContext(folder, { executablePath: chromiumPath(),
                                                    args: BrowserArgs, viewport });
}

// Records every console error and uncaught exception of the page into errors.
function watchErrors(page, errors) {
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text());
  });
  page.on('pageerror', (error) => errors.push('page error: ' + error.message));
}

async function openPage(browser, url, errors, viewport = { width: 960, height: 720 }) {
  const page = await browser.newPage({ viewport });
  watchErrors(page, errors);
  await page.goto(url);
  return page;
}

// The canvas sampled at the centre of each VGA pixel: 320 x 200 RGB triples.
async function readPicture(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const all = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const factorX = canvas.width / 320;
    const factorY = canvas.height / 200;
    const out = new Array(320 * 200 * 3);
    for (let y = 0; y < 200; y++) {
      const row = Math.floor((y + 0.5) * factorY);
      for (let x = 0; x < 320; x++) {
        const at = (row * canvas.width + Math.floor((x + 0.5) * factorX)) * 4;
        const to = (y * 320 + x) * 3;
        out[to] = all[at];
        out[to + 1] = all[at + 1];
        out[to + 2] = all[at + 2];
      }
    }
    return out;
  });
  return Uint8Array.from(data);
}

// A PNG of 320 x 200 decoded by the browser itself: RGB triples.
async function decodePng(page, file) {
  const base64 = fs.readFileSync(file).toString('base64');
  const data = await page.evaluate(async (source) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + source;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, image.width, image.height).data;
    const out = [];
    for (let i = 0; i < rgba.length; i += 4) out.push(rgba[i], rgba[i + 1], rgba[i + 2]);
    return out;
  }, base64);
  return Uint8Array.from(data);
}

// Pixels that differ between two pictures.
function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count++;
  return count;
}

// The headless runner in a fresh folder with the data files (and a best-scores file, when
// given), driven by a key script; returns the folder, which holds the shots it was asked for.
function runHeadless({ headless, data, keys = '', options = [], scores = null }) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-web-'));
  for (const name of fs.readdirSync(data)) fs.copyFileSync(path.join(data, name), path.join(folder, name));
  if (scores) fs.writeFileSync(path.join(folder, 'scores.hgh'), scores);
  fs.writeFileSync(path.join(folder, 'keys'), keys);
  const result = spawnSync(headless, ['--keys', 'keys', ...options], { cwd: folder, encoding: 'utf8' });
  return { folder, status: result.status, stderr: result.stderr };
}

// A list of zeros saved as the program saves its own (the rename into place sends it to
// IndexedDB), so that any score asks for a name; resolves once it is stored.
async function saveZeroList(page) {
  const flushes = await page.evaluate(() => window.quibboPage.flushes);
  await page.evaluate(() => {
    Module.FS.writeFile('zeros.tmp', new Uint8Array(250));
    Module.FS.rename('zeros.tmp', 'scores.hgh');
  });
  await page.waitForFunction((n) => window.quibboPage.flushes > n, flushes);
}

// Waits until the program waits for a key on a menu and the page is quiet; after a reload the
// page object may not be there yet.
async function waitForMenu(page) {
  await page.waitForFunction(() => window.quibboPage && window.quibboPage.waitingForKey === true);
}

module.exports = { serve, launch, launchProfile, watchErrors, openPage, readPicture, decodePng,
                   differingPixels, runHeadless, saveZeroList, waitForMenu, root };
