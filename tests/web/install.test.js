// The web edition as an installed app, in Debian's chromium with a profile on disk: Chromium
// finds nothing that keeps it from being installed, after one visit it starts and plays with
// the server gone, a build served half uploaded is not kept, and a new build served on the same
// address arrives during a game without cutting it short, starts at the next start with the old
// best scores, and leaves nothing of the old build behind.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const web = require('./site.js');

const site = process.env.QUIBBO_SITE;
const stage = process.env.QUIBBO_WEB_STAGE; // the build's own folder, before publishing

const errors = [];
let live;    // the folder the server serves, where a new build is put
let server;
let context;
let page;

// Publishes the build folder, with a change of its own when given, into the served folder,
// dated a second after the last publication at least: the server dates a file in whole
// seconds, and the browser, revalidating sw.js, would take a build published within the same
// second as the one before for that one.
let published = 0;
function publish(change) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-stage-'));
  for (const name of fs.readdirSync(stage)) fs.copyFileSync(path.join(stage, name), path.join(copy, name));
  if (change) change(copy);
  const run = spawnSync('python3', [path.join(web.root, 'tools', 'web_site.py'), copy, live],
                        { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  published = Math.max(Date.now(), published + 1000);
  for (const name of fs.readdirSync(live))
    fs.utimesSync(path.join(live, name), new Date(published), new Date(published));
}

async function startGame() {
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
}

async function endGame() {
  await page.keyboard.down('Escape');
  await page.waitForTimeout(100);
  await page.keyboard.up('Escape');
  await web.waitForMenu(page);
}

before(async () => {
  assert.ok(site && stage, 'QUIBBO_SITE and QUIBBO_WEB_STAGE are set');
  live = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-live-'));
  for (const name of fs.readdirSync(site)) fs.copyFileSync(path.join(site, name), path.join(live, name));
  server = await web.serve(live);
  context = await web.launchProfile(fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-profile-')));
  page = context.pages()[0] || await context.newPage();
  web.watchErrors(page, errors);
  await page.goto(server.url);
  await web.waitForMenu(page);
  // Once the page has seen the kept build become the active one, its every state has been told.
  await page.evaluate(async () => {
    const worker = (await navigator.serviceWorker.ready).active;
    while (worker.state !== 'activated')
      await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
  });
  assert.equal(await page.isVisible('#update'), false, 'the first visit is no update');
  // The first visit is served from the network; the kept site serves every start after it.
  await page.reload();
  await web.waitForMenu(page);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
});

after(async () => {
  if (context) await context.close();
  if (server) server.stop();
});

test('Chromium finds the page installable', async () => {
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const icons = JSON.parse(manifest.data).icons.map((icon) => icon.sizes);
  assert.deepEqual(icons, ['192x192', '512x512']);
});

test('after one visit the game starts and plays with the server gone', async () => {
  const title = await web.readPicture(page);
  server.stop();
  await page.reload();
  await web.waitForMenu(page);
  assert.equal(web.differingPixels(await web.readPicture(page), title), 0, 'the title screen');
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), true,
               'the kept pages keep their headers');
  await startGame();
  const presents = await page.evaluate(() => window.quibboPage.presents);
  // The piece falls a row every 30 frames and Left moves it: in three seconds the picture
  // changes many times.
  await page.keyboard.down('ArrowLeft');
  await page.waitForTimeout(3000);
  await page.keyboard.up('ArrowLeft');
  assert.ok(await page.evaluate((n) => window.quibboPage.presents >= n + 6, presents), 'the game runs');
  assert.notEqual(web.differingPixels(await web.readPicture(page), title), 0, 'the play screen');
  await endGame();
  assert.equal(web.differingPixels(await web.readPicture(page), title), 0);
  server = await web.serve(live, false, new URL(server.url).port);
});

test('a build whose files are not the ones it names is not kept', async () => {
  const oldCaches = await page.evaluate(() => caches.keys());
  publish((copy) => fs.appendFileSync(path.join(copy, 'page.css'), '/* a build cut short */\n'));
  // A host half way through an upload: the new page.css is not yet what the build names.
  const css = fs.readdirSync(live).find((name) => /^page\.\w+\.css$/.test(name));
  fs.writeFileSync(path.join(live, css), '/* cut short */\n');
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise((resolve) => registration.addEventListener(
      'updatefound', () => resolve(registration.installing), { once: true }));
    await registration.update();
    const worker = await found;
    while (worker.state === 'installing')
      await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
    return worker.state;
  });
  assert.equal(outcome, 'redundant');
  assert.equal(await page.isVisible('#update'), false);
  assert.deepEqual(await page.evaluate(() => caches.keys()), oldCaches);
});

test('a new build arrives during a game, starts at the next start and keeps the best scores',
     async () => {
  // A list of zeros, saved as the program saves its own: the old build's best scores.
  await web.saveZeroList(page);
  const oldCaches = await page.evaluate(() => caches.keys());
  const oldFiles = fs.readdirSync(live);

  publish((copy) => {
    fs.appendFileSync(path.join(copy, 'page.css'), '/* the next build */\n');
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(
      '<head>', '<head>\n<meta name="quibbo-build" content="next">'));
  });
  assert.ok(oldFiles.some((name) => !fs.existsSync(path.join(live, name))),
            'the old build\'s page.css is gone from the server');

  await startGame();
  await page.evaluate(() => {
    window.sameGame = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => { window.tookOver = true; });
  });
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  await page.waitForFunction(() => window.quibboInstall.updateArrived);
  assert.ok(await page.isVisible('#update'), 'the page says so');
  // Asked by the page, the new build takes over; the page keeps its own build and its game.
  await page.waitForFunction(() => window.tookOver);
  assert.equal(await page.evaluate(() => window.sameGame && !window.quibboPage.waitingForKey), true,
               'the game goes on');
  await endGame();

  await page.reload();
  await web.waitForMenu(page);
  assert.equal(await page.evaluate(() => document.querySelector('meta[name="quibbo-build"]')?.content),
               'next', 'the new build runs');
  assert.deepEqual(await page.evaluate(() => Array.from(Module.FS.readFile('scores.hgh'))),
                   Array.from(new Uint8Array(250)), 'with the old best scores');
  const caches = await page.evaluate(() => caches.keys());
  assert.equal(caches.length, 1);
  assert.ok(!oldCaches.includes(caches[0]), 'the old build is dropped: ' + caches);
  assert.equal(await page.isVisible('#update'), false);
});

test('no script error or console error on the way', () => {
  assert.deepEqual(errors, []);
});
