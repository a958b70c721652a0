// The web edition's figures in Debian's chromium, from the site served on 127.0.0.1: the site's
// size, the time to the first title picture, the browser's processor time while a game runs,
// the mean frame period over a minute of play, and the time from a key's keydown event to the
// canvas showing the moved piece.
// Usage: node bench/web_bench.js SITE OUT_FILE
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const web = require('../tests/web/site.js');

const [site, outFile] = process.argv.slice(2);
const FrameMs = 15000 * 1000 / 1193182;
const figures = [];
function figure(name, value, unit, goal) {
  figures.push({ name, value, unit, goal });
  console.log(`${name}: ${value} ${unit}${goal ? ' (goal ' + goal + ')' : ''}`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Processor time (user and system, in seconds) of a process and all its descendants.
function treeCpuSeconds(rootPid) {
  const parents = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch (error) { /* the process ended meanwhile */ }
  }
  let ticks = 0;
  for (const [pid, time] of times) {
    for (let p = pid; p > 1; p = parents.get(p)) {
      if (p === rootPid) { ticks += time; break; }
      if (!parents.has(p)) break;
    }
  }
  return ticks / 100; // clock ticks of 10 ms (USER_HZ)
}

// The browser this process started (Playwright's child).
function chromiumPid() {
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === process.pid && /chrom/.test(name)) return Number(entry);
    } catch (error) { /* the process ended meanwhile */ }
  }
  return null;
}

// The columns of the well (1 to 9) that hold a cell in rows 1 to 19, read from the canvas at the
// centre of each cell; only the falling piece is in the well while nothing has locked.
function wellColumnsScript() {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const fx = canvas.width / 320, fy = canvas.height / 200;
  // Only the well's rectangle is read back, which is quick.
  const left = Math.floor(115 * fx), width = Math.ceil(90 * fx), height = Math.ceil(190 * fy);
  const well = context.getImageData(left, 0, width, height).data;
  const columns = [];
  for (let column = 1; column <= 9; column++) {
    for (let row = 1; row <= 19; row++) {
      const x = Math.floor((column * 10 + 110) * fx) - left, y = Math.floor((row * 10 - 5) * fy);
      const at = (y * width + x) * 4;
      if (well[at] || well[at + 1] || well[at + 2]) { columns.push(column); break; }
    }
  }
  return columns;
}

async function main() {
  let bytes = 0;
  for (const name of fs.readdirSync(site)) bytes += fs.statSync(path.join(site, name)).size;
  figure('web site size', Math.round(bytes / 1024 * 10) / 10, 'KiB', '<= 512');

  const server = await web.serve(site);
  const browser = await web.launch();
  const errors = [];
  try {
    // The first title picture: from navigation to the present before the title screen's wait.
    const firsts = [];
    for (let i = 0; i < 5; i++) {
      const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => window.quibboPage.waitingForKey, null, { polling: 'raf' });
      firsts.push(await page.evaluate(() => window.quibboPage.lastPresentAt));
      await context.close();
    }
    figure('web first title picture (median of 5)', Math.round(median(firsts)), 'ms', '<= 1000');

    const page = await web.openPage(browser, server.url, errors);
    await web.waitForMenu(page);

    // Latency: the page's keydown event (its first listener, as the page gets it) to the present
    // that shows the piece one column over. The browser's way from the keyboard to the page
    // and its refresh after the present come on top.
    await page.keyboard.press('p');
    await page.waitForTimeout(500);
    await page.evaluate((script) => {
      const columnsOf = new Function('return (' + script + ')()');
      window.benchLatency = [];
      // The columns as the canvas shows them, read after each present, so that a keydown costs
      // the page nothing before the page's own handler has queued it.
      let shown = columnsOf();
      let pending = null;
      addEventListener('keydown', (event) => {
        if (event.repeat) return;
        pending = { at: performance.now(), before: shown, left: event.code === 'ArrowLeft' };
      }, true);
      window.quibboPage.onpresent = (now) => {
        shown = columnsOf();
        if (!pending) return;
        const shift = pending.left ? -1 : 1;
        if (shown.length && pending.before.length && shown[0] === pending.before[0] + shift) {
          window.benchLatency.push(now - pending.at);
          pending = null;
        }
      };
    }, wellColumnsScript.toString());
    for (let i = 0; i < 40; i++) {
      // Each piece goes left and right around the middle, where it started.
      const key = i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight';
      await page.waitForTimeout(80 + (i * 37) % 90); // at no fixed place in the frame
      await page.keyboard.down(key);
      await page.waitForTimeout(40);
      await page.keyboard.up(key);
    }
    const latencies = await page.evaluate(() => {
      window.quibboPage.onpresent = null;
      return window.benchLatency;
    });
    figure(`web keydown event to canvas, median of ${latencies.length}`,
           Math.round(median(latencies) * 100) / 100, 'ms', '<= 7');
    await page.keyboard.down('Escape');
    await page.waitForTimeout(100);
    await page.keyboard.up('Escape');
    await web.waitForMenu(page);

    // A minute of play: the game's waits recorded, the browser's processor time over them.
    await page.evaluate(() => { window.quibboPage.waitEnds = []; });
    const pid = chromiumPid();
    let cpuSeconds = 0;
    let playedMs = 0;
    while (playedMs < 60000) {
      await page.keyboard.press('p');
      await page.waitForTimeout(200);
      const cpuBefore = pid ? treeCpuSeconds(pid) : 0;
      const started = Date.now();
      // Let the pieces fall on their own until the game is over and the title waits again; a
      // score that reaches the list gets an empty name (Enter does nothing in play).
      const over = Date.now() + 120000;
      while (!(await page.evaluate(() => window.quibboPage.waitingForKey)) && Date.now() < over) {
        await page.waitForTimeout(1000);
        await page.keyboard.press('Enter');
      }
      const stillInGame = !(await page.evaluate(() => window.quibboPage.waitingForKey));
      if (stillInGame) break;
      playedMs += Date.now() - started;
      if (pid) cpuSeconds += treeCpuSeconds(pid) - cpuBefore;
      await page.waitForTimeout(200);
    }
    if (pid) figure('web browser CPU while a game runs', Math.round(cpuSeconds / (playedMs / 1000) * 1000) / 10, '% of a core', '<= 10');

    // The frames of play, in runs one period apart; the gaps between games are left out (a line
    // clear's steps are three periods long and end a run too).
    const ends = await page.evaluate(() => window.quibboPage.waitEnds);
    // One frame's waits (the sleep, then the turns of its last stretch) share their end.
    const distinct = ends.filter((end, i) => i === 0 || end - ends[i - 1] > 1);
    let spanMs = 0;
    let frames = 0;
    for (let i = 1; i < distinct.length; i++) {
      const period = distinct[i] - distinct[i - 1];
      if (period < 2 * FrameMs) {
        spanMs += period;
        frames++;
      }
    }
    const meanUnits = spanMs / frames * 1193182 / 1000;
    figure(`web mean frame period over ${frames} frames`, Math.round(meanUnits * 10) / 10, 'timer units', '');
    figure('web mean frame period, off by', Math.round(Math.abs(meanUnits - 15000) / 15000 * 100000) / 1000, '%', '<= 0.1');
  } finally {
    await browser.close();
    server.stop();
  }
  if (errors.length) throw new Error('errors on the page: ' + errors.join('; '));
  fs.writeFileSync(outFile, JSON.stringify(figures, null, 1) + '\n');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
