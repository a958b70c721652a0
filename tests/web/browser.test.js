// The web edition in Debian's chromium, as a player meets it: the title screen exactly the
// headless runner's, a game started with P and moved with real key events, Esc, a name typed
// with umlauts on a German layout, the list still there after a reload, a run recorded and
// played back headless to the same list and last screen, Quit's end screen and Ctrl+Break's,
// and not one console error on the way.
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
  const flushes = await page.evaluate(() => window.quibboPage.flushes);
  await page.evaluate(() => {
    Module.FS.writeFile('zeros.tmp', new Uint8Array(250));
    Module.FS.rename('zeros.tmp', 'scores.hgh');
  });
  await page.waitForFunction((n) => window.quibboPage.flushes > n, flushes);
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
  await page.waitForTimeout(500);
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
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording')]);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-web-replay-'));
  const recording = path.join(folder, download.suggestedFilename());
  await download.saveAs(recording);
  const text = fs.readFileSync(recording, 'utf8');
  assert.match(text, / byte /, 'the recording holds the game\'s keys');

  // Played back headless in a folder as the run found its own: the data and the list of zeros.
  for (const name of fs.readdirSync(data)) fs.copyFileSync(path.join(data, name), path.join(folder, name));
  fs.writeFileSync(path.join(folder, 'scores.hgh'), Buffer.alloc(250));
  // The last screen: the title screen with the name, a little before Q ended its key wait.
  const waits = [...text.matchAll(/^\d+ waited (\d+)$/gm)];
  const shotMs = Math.floor(Number(waits[waits.length - 1][1]) * 1000 / 1193182) - 400;
  const run = spawnSync(headless, ['--replay', path.basename(recording), '--shot', shotMs + ':last.png'],
                        { cwd: folder, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stderr, '');
  assert.deepEqual(fs.readFileSync(path.join(folder, 'scores.hgh')), scores);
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
  await context.route('**/lev.dat', (route) => route.fulfill({ status: 404, body: '' }));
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
  assert.notEqual((await broken.textContent('#advice')).trim(), '', 'what to do is said');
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

test('no script error or console error on the way', () => {
  assert.deepEqual(errors, []);
});
