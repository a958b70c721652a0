// The board from the web edition, in Debian's chromium: a game played on the page is sent to a
// real quibbo-board with the end screen's button (again, after the board refused its name), the
// page shows the board's answer, and the board's page lists the run, gives its recording, the
// one the page sent, and plays it back.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const web = require('./site.js');

const stage = process.env.QUIBBO_WEB_STAGE;
const headless = process.env.QUIBBO_HEADLESS;
const boardProgram = process.env.QUIBBO_BOARD;
const data = process.env.QUIBBO_DATA;

let folder;
let board;
let boardUrl;
let server;
let browser;
let page;
const errors = [];

// quibbo-board serve on a free port, with a SQLite file of the test's own.
function startBoard() {
  return new Promise((resolve, reject) => {
    const child = spawn(boardProgram, ['serve', '--listen', '127.0.0.1:0', '--db',
                                       path.join(folder, 'board.sqlite'), '--data', data],
                        { stdio: ['ignore', 'ignore', 'pipe'] });
    child.on('error', reject);
    let seen = '';
    child.stderr.on('data', (chunk) => {
      seen += chunk.toString();
      const found = /listening on (127\.0\.0\.1:\d+)/.exec(seen);
      if (found) resolve({ child, url: 'http://' + found[1] });
    });
    child.on('exit', (code) => reject(new Error('the board ended with ' + code + ':\n' + seen)));
  });
}

before(async () => {
  assert.ok(stage && headless && boardProgram && data,
            'QUIBBO_WEB_STAGE, QUIBBO_HEADLESS, QUIBBO_BOARD and QUIBBO_DATA are set');
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quibbo-web-board-'));
  const started = await startBoard();
  board = started.child;
  boardUrl = started.url;
  // The site published with the board's address, as make web BOARD_URL=... does.
  const copy = path.join(folder, 'stage');
  const served = path.join(folder, 'site');
  fs.mkdirSync(copy);
  for (const name of fs.readdirSync(stage)) fs.copyFileSync(path.join(stage, name), path.join(copy, name));
  fs.writeFileSync(path.join(copy, 'board-address.js'),
                   'window.QUIBBO_BOARD = ' + JSON.stringify(boardUrl) + ';\n');
  const published = spawnSync('python3', [path.join(web.root, 'tools', 'web_site.py'), copy, served],
                              { encoding: 'utf8' });
  assert.equal(published.status, 0, published.stderr);
  server = await web.serve(served);
  browser = await web.launch();
  page = await web.openPage(browser, server.url, errors);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (board) board.kill('SIGTERM');
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('a game sent from the end screen is on the board page, with its recording', async () => {
  await web.waitForMenu(page);
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  await page.keyboard.down('ArrowDown');
  // The game is over when the title's picture is back: on the title, or in name entry.
  const run = web.runHeadless({ headless, data, options: ['--shot-end', 'title.png'] });
  const title = await web.decodePng(page, path.join(run.folder, 'title.png'));
  fs.rmSync(run.folder, { recursive: true, force: true });
  const deadline = Date.now() + 90000;
  while (web.differingPixels(await web.readPicture(page), title) >= 32000) {
    assert.ok(Date.now() < deadline, 'the game ends with Down held');
    await page.waitForTimeout(300);
  }
  await page.keyboard.up('ArrowDown');
  // Name entry, or the title when the score earned no place.
  await page.waitForFunction(() => window.quibboPage.screen === 'name' || window.quibboPage.waitingForKey);
  let typed = '';
  if (await page.evaluate(() => window.quibboPage.screen === 'name')) {
    typed = 'Web';
    await page.keyboard.type(typed);
    await page.keyboard.press('Enter');
    await web.waitForMenu(page);
  }
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');

  assert.ok(await page.isVisible('#board-send-button'), 'the end screen offers the board');
  const send = async (name) => {
    await page.fill('#board-name', name);
    await page.click('#board-send-button');
    await page.waitForFunction(() => !/^Sending/.test(document.getElementById('board-answer').textContent) &&
                                     document.getElementById('board-answer').textContent !== '');
    return page.textContent('#board-answer');
  };
  // A name the board refuses is mended and the run sent again. The browser notes the refusal's
  // status itself; nothing else may reach the console.
  const noted = page.waitForEvent('console', (message) => / status of 400 /.test(message.text()));
  assert.match(await send('Web_Tester'), /^The board refused the run: a name is 1 to 18 characters/);
  assert.ok(await page.isEnabled('#board-send-button'), 'the run can be sent again');
  const note = errors.indexOf('console: ' + (await noted).text());
  if (note >= 0) errors.splice(note, 1);
  const answer = await send('Web Tester');
  const kept = /^On the board at place (\d+): (.+), (\d+) points\.$/.exec(answer);
  assert.ok(kept, answer);
  assert.equal(kept[2], typed || 'Web Tester');

  const boardPage = await web.openPage(browser, server.url + 'board.html', errors);
  await boardPage.waitForSelector('#board-runs button');
  const row = await boardPage.$$eval('#board-runs tr', (rows) =>
    rows.slice(1).map((r) => Array.from(r.cells).slice(0, 3).map((c) => c.textContent)));
  assert.deepEqual(row[0], [kept[1], kept[2], kept[3]]);
  const [download] = await Promise.all([boardPage.waitForEvent('download'),
                                        boardPage.click('#board-runs button.recording')]);
  const sent = await page.evaluate(async () =>
    (await fetch(document.getElementById('recording').href)).text());
  assert.equal(fs.readFileSync(await download.path(), 'utf8'), sent);
  await boardPage.close();

  // Watched by a visitor whose browser holds no list of its own, as the run started.
  const viewer = await browser.newContext();
  const watching = await viewer.newPage();
  watching.on('pageerror', (error) => errors.push('page error: ' + error.message));
  await watching.goto(server.url + 'board.html');
  await watching.click('#board-runs button.watch');
  await watching.waitForFunction(() => window.quibboPage && window.quibboPage.state === 'ended',
                                 null, { timeout: 120000 });
  assert.equal(await watching.textContent('#reason'), 'The playback has ended.');
  await viewer.close();
});

test('today\'s game sent from the end screen says its place today, and leads the board page',
     async () => {
  await page.goto('about:blank');
  await page.goto(server.url + '#daily');
  await web.waitForMenu(page);
  // A piece dropped and locked (10 points, too few for a name), then Esc and Q.
  await page.keyboard.press('p');
  await page.waitForFunction(() => !window.quibboPage.waitingForKey);
  await page.keyboard.down('ArrowDown');
  await page.waitForTimeout(2500);
  await page.keyboard.up('ArrowDown');
  await page.keyboard.press('Escape');
  await web.waitForMenu(page);
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.quibboPage.state === 'ended');
  await page.fill('#board-name', 'Daily Tester');
  await page.click('#board-send-button');
  await page.waitForFunction(() => !/^Sending/.test(document.getElementById('board-answer').textContent) &&
                                   document.getElementById('board-answer').textContent !== '');
  const answer = await page.textContent('#board-answer');
  const kept = /^On the board at place \d+, place 1 today: Daily Tester, (\d+) points\.$/.exec(answer);
  assert.ok(kept, answer);

  const boardPage = await web.openPage(browser, server.url + 'board.html', errors);
  await boardPage.waitForSelector('#board-today button');
  const today = new Date().toISOString().slice(0, 10);
  assert.equal(await boardPage.textContent('#board-today-day'), today);
  const rows = await boardPage.$$eval('#board-today tr', (all) =>
    all.slice(1).map((r) => Array.from(r.cells).slice(0, 3).map((c) => c.textContent)));
  assert.deepEqual(rows, [['1', 'Daily Tester', kept[1]]]);
  assert.ok(await boardPage.evaluate(() => document.getElementById('board-today')
    .compareDocumentPosition(document.getElementById('board-runs')) & Node.DOCUMENT_POSITION_FOLLOWING),
            'today\'s table comes first');
  await boardPage.close();
});

test('without a board address the end screen has no button and the board page says so', async () => {
  // A context of its own, without the service worker that keeps the published address.
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const bare = await context.newPage();
  await bare.route('**/board-address.*.js', (route) => route.fulfill({ body: '', contentType: 'text/javascript' }));
  await bare.goto(server.url + 'board.html');
  await bare.waitForFunction(() => document.getElementById('board-status').textContent === 'This site has no board.');
  await bare.goto(server.url);
  await bare.waitForFunction(() => window.quibboPage && window.quibboPage.waitingForKey === true);
  await bare.keyboard.press('q');
  await bare.waitForFunction(() => window.quibboPage.state === 'ended');
  assert.equal(await bare.isVisible('#board-send-button'), false);
  await context.close();
});

test('no script error or console error on the way', () => {
  assert.deepEqual(errors, []);
});
