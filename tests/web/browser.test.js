// The web edition in Debian's chromium, as a player meets it: the title screen exactly the
// headless runner's, a game started with P and moved with real key events, Esc, a name typed
// with umlauts on a German layout, the list still there after a reload, a run recorded and
// played back headless to the same list and last screen, Quit's end screen and Ctrl+Break's,
// and not one console error on the way.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const web = require('./site.js');

const site = process.env.QUIBBO_SITE;
const headless = process.env.QUIBBO_HEADLESS;
const data = process.env.QUIBBO_DATA;

let server;
let browser;
let page;
const errors = [];
let titleReference;

// The well: column c (1 to 9) and row r (1 to 19) of cells of 10 x 10 pixels.
function cellIsEmpty(picture, column, row) {
  const x0 = column * 10 + 105;
  const y0 = row * 10 - 10;
  for (let y = y0; y < y0 + 10; y++)
    for (let x = x0; x < x0 + 10; x++) {
      const at = (y * 320 + x) * 3;
      if (picture[at] || picture[at + 1] || picture[at + 2]) return false;
    }
  return true;
}

// A key as a German keyboard sends it: its place (code), what it types (key) and its text.
async function germanKey(cdp, code, key) {
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code, key, text: key, unmodifiedText: key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key });
}

// The reference title screen for a best-scores file (null: the default list).
async function headlessTitle(scores) {
  const run = web.runHeadless({ headless, data, scores, options: ['--shot-end', 'title.png'] });
  assert.equal(run.status, 124, run.stderr); // stopped on the title screen, waiting for a key
  return web.decodePng(page, path.join(run.folder, 'title.png'));
}

async function isTitleLike() {
  const picture = await web.readPicture(page);
  return web.differingPixels(picture, titleReference) < 32000;
}

before(async () => {
  assert.ok(site && headless && data, 'QUIBBO_SITE, QUIBBO_HEADLESS and QUIBBO_DATA are set');
  server = await web.serve(site);
  browser = await web.launch();
  page = await web.openPage(browser, server.url, errors);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('the title screen is the headless runner\'s, pixel for pixel', async () => {
  titleReference = await headlessTitle(null);
  await web.waitForMenu(page);
  assert.equal(web.differingPixels(await web.readPicture(page), titleReference), 0);
});

test('P starts a game, the arrows move the piece, Esc ends it', async () => {
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  await page.waitForTimeout(300);
  assert.equal(await isTitleLike(), false, 'the play screen shows');
  // Held for more than nine moves, Left takes any piece to the left wall.
  await page.keyboard.down('ArrowLeft');
  await page.waitForTimeout(1200);
  await page.keyboard.up('ArrowLeft');
  // Nothing has locked yet: the one piece in the well is the falling one.
  const rows = Array.from({ length: 19 }, (_, i) => i + 1);
  let picture = await web.readPicture(page);
  assert.ok(rows.some((row) => !cellIsEmpty(picture, 1, row)), 'the piece is at the left wall');
  assert.ok(rows.every((row) => cellIsEmpty(picture, 9, row)), 'the right column is empty');
  await page.keyboard.down('ArrowRight');
  await page.waitForTimeout(1200);
  await page.keyboard.up('ArrowRight');
  picture = await web.readPicture(page);
  assert.ok(rows.some((row) => !cellIsEmpty(picture, 9, row)), 'the piece is at the right wall');
  assert.ok(rows.every((row) => cellIsEmpty(picture, 1, row)), 'the left column is empty');
  // Esc ends the game; a score of a few points does not reach the list. The game looks at the
  // keys held once a frame, so Esc is held for a few frames, as a person's press is.
  await page.keyboard.down('Escape');
  await page.waitForTimeout(100);
  await page.keyboard.up('Escape');
  await web.waitForMenu(page);
  assert.equal(web.differingPixels(await web.readPicture(page), titleReference), 0);
});

test('leaving the page pauses the game until it comes back', async () => {
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  await page.waitForTimeout(1500);
  await page.evaluate(() => dispatchEvent(new Event('blur')));
  await page.waitForFunction(() => window.quibboPage.paused);
  assert.equal(await page.title(), 'QUIBBO (paused)');
  const paused = await web.readPicture(page);
  await page.waitForTimeout(1500); // four rows of falling, were the game running
  assert.equal(web.differingPixels(await web.readPicture(page), paused), 0, 'nothing moves');
  await page.evaluate(() => dispatchEvent(new Event('focus')));
  await page.waitForFunction(() => !window.quibboPage.paused);
  assert.equal(await page.title(), 'QUIBBO');
  await page.waitForTimeout(1000);
  assert.notEqual(web.differingPixels(await web.readPicture(page), paused), 0, 'the piece falls on');
  await page.keyboard.down('Escape');
  await page.waitForTimeout(100);
  await page.keyboard.up('Escape');
  await web.waitForMenu(page);
});

test('a name with umlauts enters the list, which is still there after a reload', async () => {
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  await page.waitForTimeout(300);
  // Down held, the pieces steered to both walls in turn so that the score reaches the list.
  await page.keyboard.down('ArrowDown');
  const deadline = Date.now() + 90000;
  for (let turn = 0; !(await isTitleLike()); turn++) {
    assert.ok(Date.now() < deadline, 'the game ends with Down held');
    const side = turn % 2 === 0 ? 'ArrowLeft' : 'ArrowRight';
    await page.keyboard.down(side);
    await page.waitForTimeout(1500);
    await page.keyboard.up(side);
  }
  // Down still held past the game's end: its keyboard repeats type nothing into the name.
  const cdp = await page.context().newCDPSession(page);
  for (let i = 0; i < 5; i++) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code: 'ArrowDown', key: 'ArrowDown',
                                               windowsVirtualKeyCode: 40, autoRepeat: true });
    await page.waitForTimeout(30);
  }
  await page.keyboard.up('ArrowDown');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.quibboPage.waitingForKey), false,
               'the score asks for a name');
  // A steering key pressed afresh just as the game ended types its letter, as it would for a
  // person: Backspace takes it back.
  for (let i = 0; i < 3; i++) await page.keyboard.press('Backspace');
  for (const [code, key] of [['KeyJ', 'J'], ['BracketLeft', 'ü'], ['KeyR', 'r'], ['KeyG', 'g'],
                             ['KeyE', 'e'], ['KeyN', 'n'], ['Space', ' '], ['Semicolon', 'Ö'],
                             ['Minus', 'ß']])
    await germanKey(cdp, code, key);
  await page.keyboard.press('Enter');
  await web.waitForMenu(page);
  await page.waitForFunction(() => window.quibboPage.flushes > 0);
  const scores = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('scores.hgh'))));
  // The name's length and the name itself, and nothing of Down's repeats before it.
  const name = Buffer.from('\x09J\x81rgen \x99\xe1', 'latin1');
  assert.ok(scores.includes(name), 'the list holds the name in code page 437: ' + scores.toString('latin1'));
  const withName = await headlessTitle(scores);
  assert.equal(web.differingPixels(await web.readPicture(page), withName), 0);

  await page.reload();
  await web.waitForMenu(page);
  assert.equal(web.differingPixels(await web.readPicture(page), withName), 0, 'after a reload');
});

test('a run is recorded, offered for download, and the headless runner plays it back the same',
     async () => {
  // A list of zeros, saved as the program saves its own, so that any score asks for a name.
  await web.saveZeroList(page);
  await page.reload();
  await web.waitForMenu(page);
  // A game with moves and a lock, Esc, a name, Enter, and Q on the title screen.
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  await page.waitForTimeout(300);
  for (const [key, ms] of [['ArrowLeft', 300], ['ArrowUp', 150], ['ArrowDown', 2500], ['Escape', 100]]) {
    await page.keyboard.down(key);
    await page.waitForTimeout(ms);
    await page.keyboard.up(key);
    await page.waitForTimeout(100);
  }
  await page.waitForFunction(() => window.quibboPage.screen === 'name');
  await page.keyboard.type('Web', { delay: 120 });
  await page.keyboard.press('Enter');
  await web.waitForMenu(page);
  await page.waitForTimeout(1200);
  const last = await web.readPicture(page);
  const scores = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('scores.hgh'))));
  assert.ok(scores.includes(Buffer.from('Web')), 'the name is in the list');
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.ok(await page.isVisible('#recording'), 'the end screen offers the recording');
  // Its share link names the line the game entered, as the program's watch over the games found it.
  await page.click('#share');
  await page.waitForFunction(() => window.quibboShare.lastLink !== null);
  const said = await page.evaluate(async () => {
    const share = window.quibboShare;
    return share.describe(await share.readLink('#' + share.lastLink.split('#')[1]));
  });
  assert.match(said, /^Web's run: [1-9]\d* points, 0:\d\d$/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording')]);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-web-replay-'));
  const recording = path.join(folder, download.suggestedFilename());
  await download.saveAs(recording);
  const text = fs.readFileSync(recording, 'utf8');
  assert.match(text, / byte /, 'the recording holds the game\'s keys');

  // Played back headless beside the data: the recording carries the list of zeros its run began
  // with, and the playback plays on a copy of it, writing where it left it only to end.hgh.
  for (const name of fs.readdirSync(data)) fs.copyFileSync(path.join(data, name), path.join(folder, name));
  // The last screen: the title screen with the name, a little before Q ended its key wait.
  const waits = [...text.matchAll(/^\d+ waited (\d+)$/gm)];
  const shotMs = Math.floor(Number(waits[waits.length - 1][1]) * 1000 / 1193182) - 400;
  const run = spawnSync(headless, ['--replay', path.basename(recording), '--shot', shotMs + ':last.png',
                                   '--replay-scores', 'end.hgh'], { cwd: folder, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stderr, '');
  assert.deepEqual(fs.readFileSync(path.join(folder, 'end.hgh')), scores);
  assert.ok(!fs.existsSync(path.join(folder, 'scores.hgh')), 'the playback made no list of its own');
  assert.equal(web.differingPixels(await web.decodePng(page, path.join(folder, 'last.png')), last), 0);
  await page.click('#again');
  await page.waitForFunction(() => window.quibboPage && window.quibboPage.waitingForKey === true);
  // The next page still offers the last run's recording.
  const kept = await page.evaluate(async () => {
    const link = document.getElementById('lastrun');
    return link.hidden ? null : await (await fetch(link.href)).text();
  });
  assert.equal(kept, text);
});

// What of the page's own words and buttons shows on the game's picture: none may, at any size.
async function coveringThePicture(on) {
  return on.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    if (screen.width === 0 || screen.height === 0) return ['no picture'];
    const covering = [];
    for (const element of document.querySelectorAll('#bar > *, #controls > *, #touch button')) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      if (box.left < screen.right && box.right > screen.left && box.top < screen.bottom &&
          box.bottom > screen.top)
        covering.push(element.id || element.textContent);
    }
    // The whole picture is in the window.
    if (screen.left < 0 || screen.top < 0 || screen.right > innerWidth + 0.5 ||
        screen.bottom > innerHeight + 0.5)
      covering.push('the picture leaves the window');
    return covering;
  });
}

// Waits until the picture has been laid out for the page's present size.
async function laidOut(on) {
  await on.waitForFunction(() => {
    const stage = document.getElementById('stage').getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    return screen.width > 0 && Math.abs(Math.max(screen.width / 4, screen.height / 3) -
                                        Math.min(stage.width / 4, stage.height / 3)) < 1;
  });
}

test('the page\'s words and buttons stand beside or above the picture, never on it', async () => {
  // The last run's link and button show on the title screen since the run above.
  assert.ok(await page.isVisible('#lastrun') && await page.isVisible('#sharelast'));
  for (const [width, height] of [[1280, 1024], [960, 720], [700, 1000], [1600, 600], [480, 300]]) {
    await page.setViewportSize({ width, height });
    await laidOut(page);
    assert.deepEqual(await coveringThePicture(page), [], `the title screen at ${width} x ${height}`);
  }
  await page.setViewportSize({ width: 960, height: 720 });
  // During a game, paused, with the banner saying so (on a page of its own, whose default list
  // asks no name after the game).
  const own = await web.openPage(browser, server.url, errors, { width: 1280, height: 1024 });
  await web.waitForMenu(own);
  await own.keyboard.press('p');
  await own.waitForFunction(() => !window.quibboPage.waitingForKey);
  await own.keyboard.press('p');
  await own.waitForFunction(() => window.quibboPage.paused);
  await laidOut(own);
  assert.ok(await own.isVisible('#paused'));
  assert.deepEqual(await coveringThePicture(own), [], 'a paused game');
  // In full screen the bar gives way until the pointer moves.
  await own.click('#fullscreen');
  await own.waitForFunction(() => document.fullscreenElement !== null);
  await own.waitForFunction(() => document.getElementById('bar').offsetHeight === 0,
                             null, { timeout: 6000 });
  await laidOut(own);
  assert.deepEqual(await coveringThePicture(own), [], 'full screen, the pointer still');
  await own.mouse.move(10, 10);
  await own.mouse.move(30, 20);
  await own.waitForFunction(() => document.getElementById('bar').offsetHeight > 0);
  await laidOut(own);
  assert.deepEqual(await coveringThePicture(own), [], 'full screen, the pointer moved');
  await own.evaluate(() => document.exitFullscreen());
  await own.waitForFunction(() => document.fullscreenElement === null);
  await own.keyboard.down('Escape');
  await own.waitForTimeout(100);
  await own.keyboard.up('Escape');
  await web.waitForMenu(own);
  await own.close();

  // The end screen's name field for the board shows its whole placeholder.
  const fits = await page.evaluate(() => {
    const ended = document.getElementById('ended');
    const send = document.getElementById('board-send');
    const [endedHidden, sendHidden] = [ended.hidden, send.hidden];
    ended.hidden = send.hidden = false;
    const field = document.getElementById('board-name');
    const style = getComputedStyle(field);
    const context = document.createElement('canvas').getContext('2d');
    context.font = style.font;
    const room = field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const needed = context.measureText(field.placeholder).width;
    [ended.hidden, send.hidden] = [endedHidden, sendHidden];
    return { room, needed };
  });
  assert.ok(fits.needed <= fits.room, JSON.stringify(fits));

  // On a phone, upright and on its side, with the touch buttons.
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true,
                                               deviceScaleFactor: 3 });
    const phone = await context.newPage();
    web.watchErrors(phone, errors);
    await phone.goto(server.url);
    await web.waitForMenu(phone);
    assert.ok(await phone.isVisible('#touch'));
    await laidOut(phone);
    assert.deepEqual(await coveringThePicture(phone), [], `a phone's title screen, ${viewport.width} wide`);
    await phone.tap('#touch button[data-code="KeyP"]');
    await phone.waitForFunction(() => window.quibboPage.screen === 'play');
    await laidOut(phone);
    assert.deepEqual(await coveringThePicture(phone), [], `a phone's game, ${viewport.width} wide`);
    await context.close();
  }
});

test('Q ends the program with its end screen, and Play again starts it afresh', async () => {
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.equal(await page.evaluate(() => window.quibboPage.exitCode), 0);
  assert.equal(await page.textContent('#reason'), 'You quit QUIBBO.');
  assert.ok(await page.isVisible('#again'));
  await page.click('#again');
  await page.waitForFunction(() => window.quibboPage && window.quibboPage.waitingForKey === true);
});

test('Ctrl+Break on the title screen ends the program with exit code 255', async () => {
  await page.keyboard.press('Control+Pause');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.equal(await page.evaluate(() => window.quibboPage.exitCode), 255);
  assert.match(await page.textContent('#reason'), /Ctrl\+Break/);
  assert.match(await page.textContent('#text'), /\^C/);
});

test('on a touch screen without a keyboard, buttons play the game', async () => {
  const context = await browser.newContext({ viewport: { width: 412, height: 780 }, hasTouch: true,
                                             isMobile: true, deviceScaleFactor: 2 });
  const touch = await context.newPage();
  touch.on('pageerror', (error) => errors.push('touch page error: ' + error.message));
  touch.on('console', (message) => {
    if (message.type() === 'error') errors.push('touch console: ' + message.text());
  });
  await touch.goto(server.url);
  await web.waitForMenu(touch);
  assert.ok(await touch.isVisible('#touch'), 'the buttons show');
  await touch.tap('#touch button[data-code="KeyP"]');
  await touch.waitForFunction(() => !window.quibboPage.waitingForKey);
  // A finger held on Esc for a few frames ends the game, as a held key does.
  const esc = touch.locator('#touch button[data-code="Escape"]');
  await esc.dispatchEvent('pointerdown', { pointerId: 7, isPrimary: true });
  await touch.waitForTimeout(100);
  await esc.dispatchEvent('pointerup', { pointerId: 7, isPrimary: true });
  await web.waitForMenu(touch);
  // The keyboard button brings up the device's keyboard, whose text becomes keys: q quits.
  await touch.tap('#touch #type');
  assert.equal(await touch.evaluate(() => document.activeElement.id), 'typing');
  const cdp = await touch.context().newCDPSession(touch);
  await cdp.send('Input.insertText', { text: 'q' });
  await touch.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.equal(await touch.evaluate(() => window.quibboPage.exitCode), 0);
  await context.close();
});

test('a data file that cannot be fetched ends the program with its report line', async () => {
  const context = await browser.newContext();
  await context.route('**/lev.*.dat', (route) => route.fulfill({ status: 404, body: '' }));
  const broken = await context.newPage();
  const brokenErrors = [];
  broken.on('pageerror', (error) => brokenErrors.push(error.message));
  broken.on('console', (message) => {
    // The browser itself notes the 404; nothing else may reach the console.
    if (message.type() === 'error' && !/Failed to load resource/.test(message.text()))
      brokenErrors.push(message.text());
  });
  await broken.goto(server.url);
  await broken.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.equal(await broken.evaluate(() => window.quibboPage.exitCode), 2);
  assert.match(await broken.textContent('#reason'), /^Runtime error 002 at \w+ lev\.dat \(exit code 2\)$/);
  // The report line once, with the site's own advice (a player cannot reinstall a web page).
  const shown = await broken.textContent('#ended');
  assert.equal(shown.split('Runtime error 002').length, 2, 'the report line once: ' + shown);
  assert.match(await broken.textContent('#advice'), /^The site did not send QUIBBO's data file lev\.dat: reload the page/);
  assert.doesNotMatch(shown, /reinstall/i);
  // The run never started: there is no recording to offer, now or as the last run.
  assert.equal(await broken.isVisible('#recording'), false);
  await broken.reload();
  await broken.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.equal(await broken.isHidden('#lastrun'), true);
  assert.deepEqual(brokenErrors, []);
  await context.close();
});

test('from a host that sends no headers the page plays on the browser\'s coarser timers', async () => {
  const plain = await web.serve(site, true);
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const other = await context.newPage();
  other.on('pageerror', (error) => errors.push('plain page error: ' + error.message));
  other.on('console', (message) => {
    if (message.type() === 'error') errors.push('plain console: ' + message.text());
  });
  try {
    await other.goto(plain.url);
    assert.equal(await other.evaluate(() => self.crossOriginIsolated), false);
    await web.waitForMenu(other);
    assert.equal(web.differingPixels(await web.readPicture(other), titleReference), 0);
    await other.keyboard.press('p');
    await other.waitForFunction(() => !window.quibboPage.waitingForKey);
    // The piece falls a row every 30 frames: in two seconds the picture changes several times.
    const presents = await other.evaluate(() => window.quibboPage.presents);
    await other.waitForTimeout(2000);
    assert.ok(await other.evaluate((before) => window.quibboPage.presents >= before + 4, presents));
    // A key held when the page loses the keyboard counts as released: the piece stops.
    // Held on, Left would take any piece to the wall in ten frames.
    await other.keyboard.down('ArrowLeft');
    await other.evaluate(() => dispatchEvent(new Event('blur')));
    await other.evaluate(() => dispatchEvent(new Event('focus')));
    await other.waitForTimeout(800);
    const picture = await web.readPicture(other);
    const rows = Array.from({ length: 19 }, (_, i) => i + 1);
    assert.ok(rows.every((row) => cellIsEmpty(picture, 1, row)), 'the piece stopped short of the wall');
    await other.keyboard.up('ArrowLeft');
  } finally {
    await context.close();
    plain.stop();
  }
});

// A page in a browser context of its own (with the options), so with storage of its own. Before
// the page loads, plant runs in the site's origin (on a page of the site that is not the game)
// to put things into the storage, quota limits it (bytes), and init runs before every script of
// the page.
async function storagePage({ plant = null, plantArg = null, quota = null, init = null,
                              options = { viewport: { width: 960, height: 720 } } } = {}) {
  const context = await browser.newContext(options);
  const own = await context.newPage();
  const origin = server.url.replace(/\/$/, '');
  if (plant || quota !== null) {
    await own.goto(server.url + 'not-the-game');
    if (plant) await own.evaluate(plant, plantArg);
    if (quota !== null) {
      const cdp = await context.newCDPSession(own);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: quota });
    }
  }
  own.on('pageerror', (error) => errors.push('storage page error: ' + error.message));
  own.on('console', (message) => {
    // A storage page is closed while its service worker may still be fetching the site, or
    // with storage that refuses the worker's copy; Chromium then logs one of these lines of its
    // own about the worker, which is no error of the page's.
    if (['Service worker went to a bad state unexpectedly.',
         'An unknown error occurred when fetching the script.'].includes(message.text())) return;
    if (message.type() === 'error') errors.push('storage console: ' + message.text());
  });
  if (init) await own.addInitScript(init);
  await own.goto(server.url);
  return { context, page: own, origin };
}

// Puts a value under a name in the page's database (made as the page makes it, unless told
// otherwise); runs in the site's origin. value: ['bytes', [...]], ['number', 42], ['object'],
// ['blob', [...]]; version and store describe a database the page did not make.
function plantValue({ name = 'scores.hgh', value = null, version = 1, store = true }) {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('quibbo', version);
    request.onupgradeneeded = () => { if (store) request.result.createObjectStore('files'); };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!value) {
        db.close();
        return resolve();
      }
      const [kind, content] = value;
      const stored = kind === 'bytes' ? new Uint8Array(content) : kind === 'number' ? 42
                   : kind === 'blob' ? new Blob([new Uint8Array(content)]) : { scores: [340] };
      const transaction = db.transaction('files', 'readwrite');
      transaction.objectStore('files').put(stored, name);
      transaction.oncomplete = () => { db.close(); resolve(); };
      transaction.onabort = () => reject(transaction.error);
    };
  });
}

// What the page's database holds under a name, as bytes (null: nothing).
async function storedBytes(target, name = 'scores.hgh') {
  // An open that the browser refuses or leaves unanswered for a moment (while it clears the
  // site's data, on a busy machine) is tried again rather than waited for forever.
  for (let attempt = 1; ; attempt++) {
    const result = await target.evaluate((name) => new Promise((resolve) => {
      setTimeout(() => resolve({ failed: 'no answer within 5 s' }), 5000);
      const request = indexedDB.open('quibbo', 1);
      request.onerror = () => resolve({ failed: String(request.error) });
      request.onblocked = () => resolve({ failed: 'blocked' });
      request.onsuccess = () => {
        if (!request.result.objectStoreNames.contains('files')) {
          request.result.close();
          return resolve({ bytes: null });
        }
        const get = request.result.transaction('files').objectStore('files').get(name);
        get.onerror = () => resolve({ failed: String(get.error) });
        get.onsuccess = () => {
          request.result.close();
          resolve({ bytes: get.result instanceof Uint8Array ? Array.from(get.result) : null });
        };
      };
    }), name);
    if (!result.failed) return result.bytes;
    assert.ok(attempt < 10, `the page's database cannot be read: ${result.failed}`);
    await target.waitForTimeout(250);
  }
}

// A game ended with Esc at once; on a list of zeros, where any score earns a line, a name is
// then typed and entered, and the list saved.
async function shortGame(target, name = null) {
  await target.keyboard.press('p');
  await target.waitForFunction(() => !window.quibboPage.waitingForKey);
  await target.keyboard.down('Escape');
  await target.waitForTimeout(100);
  await target.keyboard.up('Escape');
  if (name !== null) {
    await target.waitForFunction(() => window.quibboPage.screen === 'name');
    await target.keyboard.type(name, { delay: 60 });
    await target.keyboard.press('Enter');
  }
  await web.waitForMenu(target);
}

test('a stored list that is not one, or damaged, is offered for download beside a new list',
     async () => {
  const cases = [
    { what: 'a number', value: ['number'], reason: /not a list \(it holds a number\)/ },
    { what: 'an object', value: ['object'], reason: /not a list \(it holds an object\)/ },
    { what: '0 bytes', value: ['bytes', []], reason: /^Runtime error 100 at LoadHighScores scores\.hgh/ },
    { what: '10 bytes', value: ['bytes', [...Array(10).keys()]], reason: /^Runtime error 100 at LoadHighScores/ },
    { what: '249 bytes', value: ['bytes', Array(249).fill(7)], reason: /^Runtime error 100 at LoadHighScores/ },
  ];
  for (const { what, value, reason } of cases) {
    const { context, page: own } = await storagePage({ plant: plantValue, plantArg: { value } });
    try {
      await own.waitForFunction(() => window.quibboPage.state === 'ended');
      assert.match(await own.textContent('#reason'), reason, what);
      assert.match(await own.textContent('#advice'), /Download the damaged list/, what);
      assert.equal(await own.isVisible('#again'), false, what + ': Play again would fail again');
      // The download holds what was stored; bytes as they were.
      const [download] = await Promise.all([own.waitForEvent('download'), own.click('#damaged')]);
      const kept = fs.readFileSync(await download.path());
      if (value[0] === 'bytes') assert.deepEqual(Array.from(kept), value[1], what);
      else assert.ok(kept.length > 0, what);
      // A new list: the default one, on the title screen, and saved.
      await own.click('#newlist');
      await web.waitForMenu(own);
      assert.equal(web.differingPixels(await web.readPicture(own), titleReference), 0, what);
      await own.waitForFunction(() => window.quibboPage.flushes > 0);
      assert.equal((await storedBytes(own)).length, 250, what);
    } finally {
      await context.close();
    }
  }
});

test('a list stored as a Blob, or in a database that lost its store, plays on', async () => {
  const list = [4, ...Buffer.from('Blob'), ...Array(245).fill(0)];
  let { context, page: own } = await storagePage({ plant: plantValue, plantArg: { value: ['blob', list] } });
  try {
    await web.waitForMenu(own);
    assert.deepEqual(await own.evaluate(() => Array.from(Module.FS.readFile('scores.hgh'))), list);
  } finally {
    await context.close();
  }
  ({ context, page: own } = await storagePage({ plant: plantValue, plantArg: { store: false } }));
  try {
    await web.waitForMenu(own);
    assert.equal(await own.evaluate(() => window.quibboPage.storageProblem), null);
    await own.waitForFunction(() => window.quibboPage.flushes > 0);
    assert.equal((await storedBytes(own)).length, 250, 'the new list is kept');
  } finally {
    await context.close();
  }
});

test('without storage, or with storage that fails, the page says so once and plays on', async () => {
  const failingOpen = () => {
    IDBFactory.prototype.open = function () {
      const request = {};
      setTimeout(() => {
        request.error = new DOMException('refused', 'UnknownError');
        request.onerror();
      });
      return request;
    };
  };
  const cases = [
    { what: 'no IndexedDB', init: () => Object.defineProperty(window, 'indexedDB', { value: undefined }),
      notice: /keeps no data for this page/ },
    { what: 'a failing open', init: failingOpen, notice: /refused the page \(UnknownError\)/ },
    { what: 'a newer database', plant: plantValue, plantArg: { version: 3 }, notice: /newer edition/ },
    { what: 'a full quota', quota: 1000, notice: /storage for the page is full/ },
    { what: 'a failing put()', plant: plantValue, plantArg: { value: ['bytes', Array(250).fill(0)] },
      init: () => { IDBObjectStore.prototype.put = () => { throw new DOMException('no', 'DataError'); }; },
      notice: /refused the page \(DataError\)/, save: true },
  ];
  for (const { what, notice, save, ...how } of cases) {
    const { context, page: own } = await storagePage(how);
    try {
      await web.waitForMenu(own);
      if (save) await shortGame(own, 'Kept');
      assert.match(await own.textContent('#notice'), notice, what);
      assert.ok(await own.isVisible('#notice'), what);
      // The game plays on: a game starts and ends, and the title screen comes back.
      if (!save) await shortGame(own);
      assert.equal(await own.evaluate(() => window.quibboPage.state), 'running', what);
      await own.click('#notice-close');
      assert.equal(await own.isVisible('#notice'), false, what);
    } finally {
      await context.close();
    }
  }
});

test('the site\'s data cleared while the page is open: the next save keeps the list again', async () => {
  const { context, page: own, origin } = await storagePage(
    { plant: plantValue, plantArg: { value: ['bytes', Array(250).fill(0)] } });
  try {
    await web.waitForMenu(own);
    const cdp = await context.newCDPSession(own);
    await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
    assert.equal(await storedBytes(own), null, 'the storage is empty');
    await shortGame(own, 'Again');
    await own.waitForFunction(() => window.quibboPage.flushes > 0);
    const list = await own.evaluate(() => Array.from(Module.FS.readFile('scores.hgh')));
    assert.ok(Buffer.from(list).includes(Buffer.from('Again')));
    assert.deepEqual(await storedBytes(own), list);
    assert.equal(await own.isVisible('#notice'), false, 'nothing to tell');
  } finally {
    await context.close();
  }
});

const zeros = { plant: plantValue, plantArg: { value: ['bytes', Array(250).fill(0)] } };

test('P or Pause pauses a game; the same keys or a key of the game go on, and Esc still ends it',
     async () => {
  const { context, page: own } = await storagePage();
  try {
    await web.waitForMenu(own);
    await own.keyboard.press('p');
    await own.waitForFunction(() => !window.quibboPage.waitingForKey);
    await own.waitForTimeout(1200); // the first piece is in the well
    const cases = [['p', 'p'], ['Pause', 'Pause'], ['p', 'ArrowLeft'], ['Pause', 'ArrowDown']];
    for (const [pause, goOn] of cases) {
      await own.keyboard.press(pause);
      await own.waitForFunction(() => window.quibboPage.paused);
      assert.equal(await own.title(), 'QUIBBO (paused)', pause);
      assert.match(await own.textContent('#paused'), /press P or Pause/, pause);
      const still = await web.readPicture(own);
      await own.waitForTimeout(1000); // two or three rows of falling, were the game running
      assert.equal(web.differingPixels(await web.readPicture(own), still), 0, pause + ': nothing moves');
      await own.keyboard.press('q'); // not a key of the game's: still paused
      await own.waitForTimeout(100);
      assert.equal(await own.evaluate(() => window.quibboPage.paused), true, pause + ' then q');
      await own.keyboard.press(goOn);
      await own.waitForFunction(() => !window.quibboPage.paused);
      assert.equal(await own.title(), 'QUIBBO', goOn);
      await own.waitForTimeout(1000);
      assert.notEqual(web.differingPixels(await web.readPicture(own), still), 0, goOn + ': it falls on');
    }
    // Esc goes on and ends the game at once, as it always did.
    await own.keyboard.press('p');
    await own.waitForFunction(() => window.quibboPage.paused);
    await own.keyboard.down('Escape');
    await own.waitForTimeout(100);
    await own.keyboard.up('Escape');
    await web.waitForMenu(own);
    assert.equal(await own.evaluate(() => window.quibboPage.paused), false);
  } finally {
    await context.close();
  }
});

test('the caption asks for a name, or tells the last game\'s score; the menus never pause',
     async () => {
  let { context, page: own } = await storagePage(zeros);
  const blurStaysUnpaused = async (what) => {
    const title = await own.title();
    await own.evaluate(() => dispatchEvent(new Event('blur')));
    await own.waitForTimeout(300);
    assert.equal(await own.evaluate(() => window.quibboPage.paused), false, what);
    assert.equal(await own.title(), title, what + ': the title stays');
    assert.equal(await own.isVisible('#paused'), false, what);
    await own.evaluate(() => dispatchEvent(new Event('focus')));
  };
  try {
    await web.waitForMenu(own);
    assert.equal(await own.title(), 'QUIBBO');
    await blurStaysUnpaused('the title screen');
    // On a list of zeros any game earns a line.
    await own.keyboard.press('p');
    await own.waitForFunction(() => !window.quibboPage.waitingForKey);
    await own.keyboard.down('Escape');
    await own.waitForTimeout(100);
    await own.keyboard.up('Escape');
    await own.waitForFunction(() => document.title.startsWith('QUIBBO: new best score'));
    assert.equal(await own.title(), 'QUIBBO: new best score, type your name and press Enter');
    await blurStaysUnpaused('name entry');
    await own.keyboard.type('Ann', { delay: 60 });
    await own.keyboard.press('Enter');
    await web.waitForMenu(own);
    assert.equal(await own.title(), 'QUIBBO');
  } finally {
    await context.close();
  }
  // On the default list a game ended at once earns none: its score stays in the caption until
  // the next game starts.
  ({ context, page: own } = await storagePage());
  try {
    await web.waitForMenu(own);
    await shortGame(own);
    assert.equal(await own.title(), 'QUIBBO: last game 0 points');
    await own.keyboard.press('p');
    await own.waitForFunction(() => document.title === 'QUIBBO');
    assert.equal(await own.evaluate(() => window.quibboPage.waitingForKey), false, 'in play');
  } finally {
    await context.close();
  }
});

test('on a touch screen name entry has Enter, Backspace and the keyboard, and no arrows', async () => {
  const { context, page: own } = await storagePage({ ...zeros, options: {
    viewport: { width: 412, height: 780 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 } });
  const shown = () => own.evaluate(() => Array.from(document.querySelectorAll('#touch button'))
    .filter((button) => button.offsetParent !== null).map((button) => button.textContent));
  try {
    await web.waitForMenu(own);
    assert.deepEqual(await shown(), ['P', 'Q', '⌨'], 'the title screen');
    await own.tap('#touch button[data-code="KeyP"]');
    await own.waitForFunction(() => window.quibboPage.screen === 'play');
    assert.deepEqual(await shown(), ['◀', '⟲', '▼', '▶', 'P', 'Esc'], 'play');
    const esc = own.locator('#touch button[data-code="Escape"]');
    await esc.dispatchEvent('pointerdown', { pointerId: 3, isPrimary: true });
    await own.waitForTimeout(100);
    await esc.dispatchEvent('pointerup', { pointerId: 3, isPrimary: true });
    await own.waitForFunction(() => window.quibboPage.screen === 'name');
    assert.deepEqual(await shown(), ['⌫', '⏎', '⌨'], 'name entry');
    // The device's keyboard types, the button takes the last letter back, and the keyboard's
    // own Enter, which comes without a code, ends the name.
    await own.tap('#touch #type');
    const cdp = await context.newCDPSession(own);
    await cdp.send('Input.insertText', { text: 'Abc' });
    await own.waitForTimeout(200);
    await own.tap('#touch button[data-code="Backspace"]');
    await own.waitForTimeout(200);
    await own.evaluate(() => document.getElementById('typing').dispatchEvent(
      new KeyboardEvent('keydown', { key: 'Enter', code: '', bubbles: true })));
    await web.waitForMenu(own);
    const list = Buffer.from(await own.evaluate(() => Array.from(Module.FS.readFile('scores.hgh'))));
    assert.equal(list.subarray(0, 3).toString('latin1'), '\x02Ab', 'the name as typed');
    assert.deepEqual(await shown(), ['P', 'Q', '⌨'], 'the title screen again');
  } finally {
    await context.close();
  }
});

test('the server answers a path with a NUL with 400, encoded or not', async () => {
  const { port } = new URL(server.url);
  for (const target of ['/%00', '/index.html%00.js', '/\0']) {
    const answer = await new Promise((resolve, reject) => {
      const socket = net.connect(Number(port), '127.0.0.1', () => {
        socket.end('GET ' + target + ' HTTP/1.0\r\n\r\n');
      });
      let text = '';
      socket.on('data', (chunk) => { text += chunk; });
      socket.on('end', () => resolve(text));
      socket.on('error', reject);
    });
    assert.match(answer, /^HTTP\/1\.0 400 /, JSON.stringify(target) + ': ' + answer.slice(0, 80));
  }
});

test('the Keys panel binds W, A, S and D: the arrows no longer reach the game, the keys outlast ' +
     'a reload, the run plays back headless, and Default keys brings the defaults back',
     async () => {
  await page.reload();
  await web.waitForMenu(page);
  const keysOf = () => page.$$eval('#keys-panel td.keys', (cells) => cells.map((c) => c.textContent));
  const bind = async (action, code) => {
    await page.click(`#keys-panel button[data-action="${action}"]`);
    await page.keyboard.press(code);
    return page.textContent('#keys-message');
  };
  await page.click('#keys');
  assert.deepEqual(await keysOf(), ['Left, KP4', 'Right, KP6', 'Up, KP8', 'Down, KP2', 'Esc']);
  assert.match(await bind(0, 'KeyP'), /P pauses the game/);
  for (const [action, code] of [[0, 'KeyA'], [1, 'KeyD'], [2, 'KeyW'], [3, 'KeyS']])
    assert.match(await bind(action, code), /is now/);
  assert.match(await bind(1, 'KeyA'), /A is bound to both left and right/);
  assert.deepEqual(await keysOf(), ['A', 'D', 'W', 'S', 'Esc']);
  await page.click('#keys-close');
  // The keys the panel took never reached the title screen: it still waits for its key.
  assert.equal(await page.evaluate(() => window.quibboPage.waitingForKey), true);

  await page.reload();
  await web.waitForMenu(page);
  await page.click('#keys');
  assert.deepEqual(await keysOf(), ['A', 'D', 'W', 'S', 'Esc'], 'the keys outlast a reload');
  await page.click('#keys-close');
  const startList = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('scores.hgh'))));
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  await page.waitForTimeout(300);
  const hold = async (steps) => {
    for (const [key, ms] of steps) {
      await page.keyboard.down(key);
      await page.waitForTimeout(ms);
      await page.keyboard.up(key);
      await page.waitForTimeout(100);
    }
  };
  await hold([['ArrowLeft', 300], ['ArrowLeft', 300]]);
  // Paused, the arrow bound away stays out of the game; A, which stands for it, goes on.
  await page.keyboard.press('p');
  await page.waitForFunction(() => window.quibboPage.paused);
  await hold([['ArrowLeft', 100]]);
  assert.equal(await page.evaluate(() => window.quibboPage.paused), true, 'the arrow went on');
  await hold([['a', 150]]);
  assert.equal(await page.evaluate(() => window.quibboPage.paused), false, 'A did not go on');
  await hold([['w', 150], ['Escape', 100]]);
  // The list an earlier test left may ask for a name: an empty one will do (the title screen
  // takes no Enter).
  await page.waitForFunction(() => window.quibboPage.screen !== 'play');
  await page.keyboard.press('Enter');
  await web.waitForMenu(page);
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording')]);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-web-keys-'));
  const recording = path.join(folder, 'keys.replay');
  await download.saveAs(recording);
  const text = fs.readFileSync(recording, 'utf8');
  // A gives the Left arrow's bytes (E0h 4Bh) once; the arrows, bound away, give none.
  assert.equal((text.match(/ byte 4b$/gm) || []).length, 1);
  assert.match(text, / byte 48$/m, 'W turned the piece');
  for (const name of fs.readdirSync(data)) fs.copyFileSync(path.join(data, name), path.join(folder, name));
  fs.writeFileSync(path.join(folder, 'scores.hgh'), startList);
  const run = spawnSync(headless, ['--replay', 'keys.replay'], { cwd: folder, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  fs.rmSync(folder, { recursive: true, force: true });

  // Default keys puts the defaults back in force and in the kept text.
  await page.reload();
  await web.waitForMenu(page);
  await page.click('#keys');
  await page.click('#keys-defaults');
  assert.equal(await page.textContent('#keys-message'), 'The default keys are back.');
  assert.deepEqual(await keysOf(), ['Left, KP4', 'Right, KP6', 'Up, KP8', 'Down, KP2', 'Esc']);
  assert.match(await page.evaluate(() => localStorage.getItem('quibbo.conf')), /^left = Left, KP4$/m);
  await page.click('#keys-close');
  await page.evaluate(() => localStorage.removeItem('quibbo.conf'));
});

// The days and their times that every edition's test holds to (tests/daily_days.txt).
const DailyTable = fs.readFileSync(path.join(web.root, 'tests', 'daily_days.txt'), 'utf8')
  .split('\n').filter((line) => /^\d/.test(line)).map((line) => line.split(' '));

// The day's time worked out here apart from the program, which the page itself never needs:
// the table holds both to the same times.
function dayTime(day) {
  const first = crypto.createHash('sha256').update('QUIBBO daily ' + day).digest().readUInt32BE(0);
  const centiseconds = first % 8640000;
  const two = (n) => String(n).padStart(2, '0');
  return two(Math.floor(centiseconds / 360000)) + ':' + two(Math.floor(centiseconds / 6000) % 60) +
    ':' + two(Math.floor(centiseconds / 100) % 60) + '.' + two(centiseconds % 100);
}

// A run opened at the address, quit on its title screen: the page's title there, and the
// recording the end screen offers.
async function quitRun(address) {
  await page.goto('about:blank');
  await page.goto(address);
  await web.waitForMenu(page);
  const title = await page.title();
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  const text = await page.evaluate(async () =>
    (await fetch(document.getElementById('recording').href)).text());
  return { title, text };
}

test('Today\'s game: the table\'s days and times, a button beside the picture, today in UTC',
     async () => {
  assert.ok(DailyTable.length >= 8);
  for (const [day, time] of DailyTable) assert.equal(dayTime(day), time, day);
  const today = new Date().toISOString().slice(0, 10);
  for (const [day, time] of DailyTable.slice(0, 3)) {
    const run = await quitRun(server.url + '#daily=' + day);
    assert.ok(run.text.includes('\ndaily ' + day + '\ntime ' + time + '\n'), run.text);
    assert.equal(run.title, day === today ? 'QUIBBO - today\'s game, ' + day
                                          : 'QUIBBO - the game of ' + day);
  }
  // The button is never over the picture, in a wide, a 4:3 and a tall window.
  await page.goto('about:blank');
  await page.goto(server.url);
  await web.waitForMenu(page);
  for (const viewport of [{ width: 1280, height: 720 }, { width: 960, height: 720 },
                          { width: 480, height: 800 }]) {
    await page.setViewportSize(viewport);
    await laidOut(page);
    const [button, picture] = await page.evaluate(() => ['daily', 'screen'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    }));
    const apart = button.bottom <= picture.top || button.top >= picture.bottom ||
      button.right <= picture.left || button.left >= picture.right;
    assert.ok(apart, JSON.stringify({ viewport, button, picture }));
  }
  await page.setViewportSize({ width: 960, height: 720 });
  // The button starts the program afresh as today's run, the day in UTC.
  await page.click('#daily');
  await page.waitForFunction(() => window.quibboPage && window.quibboPage.daily !== null &&
                             window.quibboPage.waitingForKey === true);
  assert.equal(await page.title(), 'QUIBBO - today\'s game, ' + today);
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  const text = await page.evaluate(async () =>
    (await fetch(document.getElementById('recording').href)).text());
  assert.ok(text.includes('\ndaily ' + today + '\ntime ' + dayTime(today) + '\n'), text);
  // Play again is an ordinary run; a day that no calendar has is refused in a sentence.
  await page.click('#again');
  await web.waitForMenu(page);
  assert.equal(await page.title(), 'QUIBBO');
  await page.goto('about:blank');
  await page.goto(server.url + '#daily=2027-02-29');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.match(await page.textContent('#reason'), /names no day of the calendar \(2027-02-29\)/);
  await page.goto(server.url);
  await web.waitForMenu(page);
});

test('no script error or console error on the way', () => {
  assert.deepEqual(errors, []);
});
