// "Save video" in Debian's chromium: a short game played with real key events becomes a WebM
// download as long as the headless runner's video of the same recording (the run and the two
// seconds of its last screen) whose first frame is the run's first screen, from the end screen
// and from the last run's button after a reload, with the player's storage untouched; a
// recording that cannot be played here gives a sentence and no download.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const web = require('./site.js');

const site = process.env.QUIBBO_SITE;
const headless = process.env.QUIBBO_HEADLESS;
const data = process.env.QUIBBO_DATA;

const errors = [];
let server;
let browser;

// What the player's profile keeps under a name, as an array of bytes, or null.
const stored = (page, name) => page.evaluate((key) => new Promise((resolve) => {
  const request = indexedDB.open('quibbo', 1);
  request.onsuccess = () => {
    const get = request.result.transaction('files').objectStore('files').get(key);
    get.onsuccess = () => resolve(get.result ? Array.from(get.result) : null);
  };
}), name);

// A WebM file read back by the browser's own player: its length in seconds, as the file states
// it, and its first frame sampled at the centre of each VGA pixel, 320 x 200 RGB triples.
async function readVideo(page, file) {
  const result = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const video = document.createElement('video');
    video.muted = true;
    video.src = URL.createObjectURL(new Blob([bytes], { type: 'video/webm' }));
    await new Promise((resolve, reject) => {
      video.onloadeddata = resolve;
      video.onerror = () => reject(new Error('the video does not play: ' + video.error.message));
    });
    // A seek, since the frame is not yet drawn when the data has loaded.
    await new Promise((resolve) => {
      video.onseeked = resolve;
      video.currentTime = 0;
    });
    const canvas = document.createElement('canvas');
    canvas.width = video.videoWidth;
    canvas.height = video.videoHeight;
    const context = canvas.getContext('2d');
    context.drawImage(video, 0, 0);
    const all = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const first = [];
    for (let y = 0; y < 200; y++) {
      const row = Math.floor((y + 0.5) * canvas.height / 200);
      for (let x = 0; x < 320; x++) {
        const i = (row * canvas.width + Math.floor((x + 0.5) * canvas.width / 320)) * 4;
        first.push(all[i], all[i + 1], all[i + 2]);
      }
    }
    return { seconds: video.duration, width: video.videoWidth, height: video.videoHeight, first };
  }, fs.readFileSync(file).toString('base64'));
  result.first = Uint8Array.from(result.first);
  return result;
}

// Pixels whose colour is off by more than the encoder's loss on some channel.
function farPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3)
    if ([0, 1, 2].some((c) => Math.abs(a[i + c] - b[i + c]) > 48)) count++;
  return count;
}

// Clicks a Save video button and saves what it downloads into file.
async function saveVideo(page, button, file) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60000 }),
                                        page.click(button)]);
  assert.equal(download.suggestedFilename(), 'quibbo-run.webm');
  await download.saveAs(file);
  assert.equal(await page.textContent(button), 'Save video');
}

before(async () => {
  assert.ok(site && headless && data, 'QUIBBO_SITE, QUIBBO_HEADLESS and QUIBBO_DATA are set');
  server = await web.serve(site);
  browser = await web.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('a played run\'s video is the run\'s length and starts with its first screen', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 },
                                             acceptDownloads: true });
  const page = await context.newPage();
  web.watchErrors(page, errors);
  await page.goto(server.url);
  await web.waitForMenu(page);
  await web.saveZeroList(page); // the game asks for a name: the run changes the list
  await page.reload();
  await web.waitForMenu(page);
  await page.waitForTimeout(300); // the title stays a while: the shot below falls on it
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  for (const [key, ms] of [['ArrowLeft', 300], ['ArrowDown', 2500], ['Escape', 100]]) {
    await page.keyboard.down(key);
    await page.waitForTimeout(ms);
    await page.keyboard.up(key);
    await page.waitForTimeout(100);
  }
  await page.waitForFunction(() => window.quibboPage.screen === 'name');
  await page.keyboard.type('Vid', { delay: 120 });
  await page.keyboard.press('Enter');
  await web.waitForMenu(page);
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  const recording = await stored(page, 'last.replay');
  const list = await stored(page, 'scores.hgh');
  assert.ok(recording && list, 'the run and its list are kept');

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-video-'));
  await saveVideo(page, '#video', path.join(folder, 'end.webm'));
  // The playback ran on copies of its own: the player's list and recording are as they were.
  assert.deepEqual(await stored(page, 'last.replay'), recording);
  assert.deepEqual(await stored(page, 'scores.hgh'), list);
  // The last run's button of the next start makes the same video.
  await page.click('#again');
  await web.waitForMenu(page);
  await saveVideo(page, '#videolast', path.join(folder, 'last.webm'));

  // The headless runner's video of the same recording is the run and the two seconds of hold;
  // its shot of the title, which stands from the first picture until P, is the run's first
  // screen.
  fs.writeFileSync(path.join(folder, 'run.replay'), Buffer.from(recording));
  const files = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-video-data-'));
  fs.cpSync(data, files, { recursive: true });
  const made = spawnSync(headless, ['--replay', path.join(folder, 'run.replay'),
                                    '--video', path.join(folder, 'native.webm'),
                                    '--shot', '150:' + path.join(folder, 'title.png')],
                         { cwd: files, encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const native = await readVideo(page, path.join(folder, 'native.webm'));
  assert.ok(native.seconds > 4, 'the run and its hold last ' + native.seconds + ' s');
  const title = await web.decodePng(page, path.join(folder, 'title.png'));
  for (const name of ['end.webm', 'last.webm']) {
    const video = await readVideo(page, path.join(folder, name));
    assert.deepEqual([video.width, video.height], [960, 720], name);
    // The page's video starts at the first picture, a few milliseconds into the run, and its
    // frames come at the browser's moments: within a few of the game's frames.
    assert.ok(Math.abs(video.seconds - native.seconds) < 0.06,
              name + ' lasts ' + video.seconds + ' s, the run and its hold ' + native.seconds +
              ' s');
    const far = farPixels(video.first, title);
    assert.ok(far < 320 * 200 / 100,
              name + ': ' + far + ' pixels of the first frame are not the title\'s');
  }
  await context.close();
});

test('a recording that cannot be played here gives a sentence and no video', async () => {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  web.watchErrors(page, errors);
  await page.goto(server.url);
  await web.waitForMenu(page);
  let downloads = 0;
  page.on('download', () => downloads++);
  // A run recorded with other data files than this site's.
  const text = fs.readFileSync(path.join(web.root, 'tests', 'golden', 'short_game.replay'), 'utf8');
  await page.evaluate((t) => {
    const button = document.getElementById('videolast');
    window.quibboVideo.offer(button, t, null);
    button.click();
  }, text);
  await page.waitForFunction(() => !document.getElementById('videolast').disabled);
  assert.match(await page.textContent('#videolast'),
               new RegExp('^Save video \\(no video: the recording cannot be played here ' +
                          '\\(klotzo\\.pal is not the one the recording was made with.*\\)\\)$'));
  assert.equal(await page.evaluate(() => document.querySelectorAll('iframe').length), 0);
  assert.equal(downloads, 0);
  await context.close();
});

test('no script error or console error on the way', () => {
  assert.deepEqual(errors, []);
});
