// The web edition in Debian's chromium, as a player meets it: the title screen exactly the
// headless runner's, a game started with P and moved with real key events, Esc, a name typed
// with umlauts on a German layout, the list still there after a reload, Quit's end screen and
// Ctrl+Break's, and not one console error on the way.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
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
  await page.keyboard.up('ArrowDown');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.quibboPage.waitingForKey), false,
               'the score asks for a name');
  const cdp = await page.context().newCDPSession(page);
  for (const [code, key] of [['KeyJ', 'J'], ['BracketLeft', 'ü'], ['KeyR', 'r'], ['KeyG', 'g'],
                             ['KeyE', 'e'], ['KeyN', 'n'], ['Space', ' '], ['Semicolon', 'Ö'],
                             ['Minus', 'ß']])
    await germanKey(cdp, code, key);
  await page.keyboard.press('Enter');
  await web.waitForMenu(page);
  await page.waitForFunction(() => window.quibboPage.flushes > 0);
  const scores = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('scores.hgh'))));
  const name = Buffer.from('J\x81rgen \x99\xe1', 'latin1');
  assert.ok(scores.includes(name), 'the list holds the name in code page 437: ' + scores.toString('latin1'));
  const withName = await headlessTitle(scores);
  assert.equal(web.differingPixels(await web.readPicture(page), withName), 0);

  await page.reload();
  await web.waitForMenu(page);
  assert.equal(web.differingPixels(await web.readPicture(page), withName), 0, 'after a reload');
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

test('no script error or console error on the way', () => {
  assert.deepEqual(errors, []);
});
