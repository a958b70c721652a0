// Share links in Debian's chromium: a game played with real key events, its link opened in a
// fresh profile plays back in real time to the same last screen and leaves that profile's list
// alone; a changed character and a run of other data files are refused in one sentence, and so
// is a link that inflates past the longest run a link may carry; the link of a run of over
// twenty minutes (the golden runs' bot) fits in the address, plays and stops.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const web = require('./site.js');

const site = process.env.QUIBBO_SITE;
const stage = process.env.QUIBBO_WEB_STAGE;
const golden = process.env.QUIBBO_GOLDEN; // quibbo-golden, which writes the golden data files

const errors = [];
let server;
let browser;
let link; // the played game's
let lastScreen;

// A page of a fresh profile of its own (a context) at the address.
async function openFresh(url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  web.watchErrors(page, errors);
  await page.goto(url);
  return page;
}

// A fresh page given the link ends with the sentence (a text, or a pattern) and shows nothing.
async function refusedWith(address, sentence) {
  const page = await openFresh(address);
  await ended(page);
  if (typeof sentence === 'string') assert.equal(await page.textContent('#reason'), sentence);
  else assert.match(await page.textContent('#reason'), sentence);
  assert.equal(await page.evaluate(() => window.quibboPage.presents), 0, 'nothing was shown');
  await page.context().close();
}

const ended = (page, timeout = 30000) =>
  page.waitForFunction(() => window.quibboPage.state === 'ended', null, { timeout });

// What a profile keeps: its stored list, or null.
const storedList = (page) => page.evaluate(() => new Promise((resolve) => {
  const request = indexedDB.open('quibbo', 1);
  request.onsuccess = () => {
    const db = request.result;
    if (!db.objectStoreNames.contains('files')) return resolve(null);
    const get = db.transaction('files').objectStore('files').get('scores.hgh');
    get.onsuccess = () => resolve(get.result ? Array.from(get.result) : null);
  };
  request.onupgradeneeded = () => request.result.createObjectStore('files');
}));

before(async () => {
  assert.ok(site && stage && golden, 'QUIBBO_SITE, QUIBBO_WEB_STAGE and QUIBBO_GOLDEN are set');
  server = await web.serve(site);
  browser = await web.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('a game\'s link plays back in a fresh profile to the same last screen', async () => {
  const player = await openFresh(server.url);
  await player.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await web.waitForMenu(player);
  await player.keyboard.press('p');
  await player.waitForFunction(() => !window.quibboPage.waitingForKey);
  for (const [key, ms] of [['ArrowLeft', 300], ['ArrowUp', 150], ['ArrowRight', 200],
                           ['ArrowDown', 1500], ['Escape', 100]]) {
    await player.keyboard.down(key);
    await player.waitForTimeout(ms);
    await player.keyboard.up(key);
    await player.waitForTimeout(100);
  }
  await web.waitForMenu(player);
  await player.waitForTimeout(500);
  await player.keyboard.press('q');
  await ended(player);
  lastScreen = await web.readPicture(player); // the canvas keeps the last picture under the box
  await player.click('#share');
  await player.waitForFunction(() => document.getElementById('share').textContent === 'Link copied');
  link = await player.evaluate(() => navigator.clipboard.readText());
  assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/#replay=[A-Za-z0-9_-]+$/);
  // The title screen of the next start offers the same link for the last run.
  await player.click('#again');
  await web.waitForMenu(player);
  await player.click('#sharelast');
  await player.waitForFunction(() => document.getElementById('sharelast').textContent === 'Link copied');
  assert.equal(await player.evaluate(() => navigator.clipboard.readText()), link);

  const viewer = await openFresh(link);
  await viewer.waitForFunction(() => window.quibboPage.state === 'running');
  assert.ok(await viewer.isVisible('#playback'), 'the page says it is a playback');
  assert.match(await viewer.textContent('#playback-text'), /^Playback: A run of 0:0\d\.$/);
  assert.equal(await viewer.title(), 'QUIBBO: playback of a run');
  // In real time: the run lasted several seconds, and so does its playback.
  const started = Date.now();
  await ended(viewer);
  assert.ok(Date.now() - started > 2500, 'the playback took ' + (Date.now() - started) + ' ms');
  assert.equal(await viewer.textContent('#reason'), 'The playback has ended.');
  assert.equal(web.differingPixels(await web.readPicture(viewer), lastScreen), 0);
  assert.equal(await storedList(viewer), null, 'the viewer\'s list is still the default one');
  // Afterwards the page offers a game of the viewer's own.
  assert.equal(await viewer.textContent('#again'), 'Play QUIBBO');
  await viewer.click('#again');
  await web.waitForMenu(viewer);
  assert.equal(await viewer.evaluate(() => location.hash), '');
  assert.equal(await viewer.isVisible('#playback'), false);
  await player.context().close();
  await viewer.context().close();
});

test('a damaged or foreign link is refused in one sentence and nothing starts', async () => {
  const at = link.indexOf('=') + 1 + Math.floor((link.length - link.indexOf('=')) / 2);
  const changed = link.slice(0, at) + (link[at] === 'A' ? 'B' : 'A') + link.slice(at + 1);
  const cut = link.slice(0, link.length - 20);
  const foreign = await (async () => {
    const page = await openFresh(server.url);
    await web.waitForMenu(page);
    const text = fs.readFileSync(path.join(web.root, 'tests', 'golden', 'short_game.replay'), 'utf8');
    const made = await page.evaluate((t) => window.quibboShare.makeLink(t, null), text);
    await page.context().close();
    return made;
  })();
  for (const [address, sentence] of [
    [changed, 'This link is damaged or cut short: it holds no whole run.'],
    [cut, 'This link is damaged or cut short: it holds no whole run.'],
    [foreign, /^This run was played with other data files than this site's \(klotzo\.pal is not the one the recording was made with .*\), so it cannot be played here\.$/],
  ]) {
    await refusedWith(address, sentence);
  }
});

// A link of the site's own page whose text is a link's first line, then fill bytes of '0' up to
// length bytes of text in all, deflated as it is written: so a link of a few hundred KB can
// carry gigabytes.
const packedLink = (page, length) => page.evaluate(async (total) => {
  const first = new TextEncoder().encode('QUIBBO link 1 {"name":null,"score":null,"seconds":1}\n' +
                                         'QUIBBO recording 2\n');
  const fill = new Uint8Array(1 << 20).fill(48);
  const input = new ReadableStream({
    start(controller) { controller.enqueue(first); this.left = total - first.length; },
    pull(controller) {
      if (this.left <= 0) return controller.close();
      const part = fill.subarray(0, Math.min(fill.length, this.left));
      this.left -= part.length;
      controller.enqueue(part);
    },
  });
  const packed = new Uint8Array(await new Response(
    input.pipeThrough(new CompressionStream('deflate'))).arrayBuffer());
  let binary = '';
  for (let i = 0; i < packed.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, packed.subarray(i, i + 0x8000));
  return location.href.replace(/#.*$/, '') + '#replay=' +
    btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}, length);

test('a link that inflates past the longest run is given up at that bound', async () => {
  const maker = await openFresh(server.url);
  await web.waitForMenu(maker);
  const bound = 4 << 20; // as docs/formats.md states it
  const tooLong = 'This link is too long to be a QUIBBO run: it unpacks to more than any run a ' +
                  'link can carry.';
  const cases = [
    // At the bound the text is read, and its recording found damaged by the program.
    [bound, /^This link is damaged: line 2 of its recording: /],
    [bound + 1, tooLong],
    // 1 GiB in a link of about 1.4 MB: given up as soon as the bound passes.
    [1024 << 20, tooLong],
  ];
  for (const [length, sentence] of cases) {
    const address = await packedLink(maker, length);
    await refusedWith(address, sentence);
  }
  await maker.context().close();
});

test('a twenty-minute run\'s link fits in the address, plays and can be stopped', async () => {
  // The site with the golden runs' own data files, which their bot plays on.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-golden-site-'));
  for (const name of fs.readdirSync(stage)) fs.copyFileSync(path.join(stage, name), path.join(copy, name));
  execFileSync(golden, ['--data', copy]);
  const goldenSite = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-golden-live-'));
  const run = spawnSync('python3', [path.join(web.root, 'tools', 'web_site.py'), copy, goldenSite],
                        { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const other = await web.serve(goldenSite);
  try {
    const maker = await openFresh(other.url);
    await web.waitForMenu(maker);
    // The long game's bot, playing two games until it loses each: a run of over twenty minutes.
    execFileSync(golden, ['--long', '2', path.join(copy, 'long.replay')]);
    const text = fs.readFileSync(path.join(copy, 'long.replay'), 'utf8');
    const long = await maker.evaluate((t) => window.quibboShare.makeLink(t, null), text);
    await maker.context().close();
    console.log(`the long run: ${text.length} bytes of recording, a link of ${long.length} characters`);

    const viewer = await openFresh(long);
    assert.equal(await viewer.evaluate(() => location.href), long, 'the whole link is in the address');
    await viewer.waitForFunction(() => window.quibboPage.state === 'running');
    assert.match(await viewer.textContent('#playback-text'), /^Playback: A run of 2\d:\d\d\.$/);
    const presents = await viewer.evaluate(() => window.quibboPage.presents);
    await viewer.waitForTimeout(3000);
    assert.ok(await viewer.evaluate((n) => window.quibboPage.presents > n + 4, presents), 'it plays');
    assert.equal(await viewer.evaluate(() => window.quibboPage.state), 'running');
    await viewer.click('#playback-stop');
    await ended(viewer);
    assert.equal(await viewer.textContent('#reason'), 'You stopped the playback.');
    await viewer.context().close();
  } finally {
    other.stop();
  }
});

test('the link says whose run it is, its score and its length', async () => {
  const page = await openFresh(server.url);
  await web.waitForMenu(page);
  const said = await page.evaluate(async () => {
    const share = window.quibboShare;
    const text = 'QUIBBO recording 1\n101 waited ' + 205 * 1193182 + '\nend 0\n';
    const read = async (entry) =>
      share.readLink('#' + (await share.makeLink(text, entry)).split('#')[1]);
    const run = await read({ name: 'Jürgen', score: 340 });
    return [share.describe(run), run.text === text,
            share.describe(await read({ name: 'Ann', score: 0 }))];
  });
  assert.deepEqual(said, ['Jürgen\'s run: 340 points, 3:25', true, 'Ann\'s run: 0 points, 3:25']);
  await page.context().close();
});

test('no script error or console error on the way', () => {
  assert.deepEqual(errors, []);
});
