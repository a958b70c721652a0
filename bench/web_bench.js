// The web edition's figures in Debian's chromium, from the site served on 127.0.0.1: the site's
// size, the time to the first title picture, the browser's processor time while a game runs (by
// process, and beside a reference page's), the mean frame period over a minute of play, the time
// from a key's keydown event to the canvas showing the moved piece, and Chromium's profile of
// the page's own time in play.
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

// Processor time (user and system, in seconds) of a process and all its descendants, by the
// kind of each process (Chromium's --type: renderer, gpu-process, utility; the browser itself
// has none): the browser, the page's renderer, the GPU process (which composites even without a
// GPU) and the utilities.
function cpuByKind(rootPid) {
  const parents = new Map();
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      const type = /--type=([\w-]+)/.exec(fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8'));
      // Clock ticks of 10 ms (USER_HZ).
      found.push([Number(entry), type ? type[1] : 'browser',
                  (Number(fields[11]) + Number(fields[12])) / 100]);
    } catch (error) { /* the process ended meanwhile */ }
  }
  const kinds = {};
  for (const [pid, kind, seconds] of found) {
    for (let p = pid; p > 1 && parents.has(p); p = parents.get(p)) {
      if (p !== rootPid) continue;
      kinds[kind] = (kinds[kind] || 0) + seconds;
      break;
    }
  }
  return kinds;
}

// The same, all kinds together.
function treeCpuSeconds(rootPid) {
  return Object.values(cpuByKind(rootPid)).reduce((sum, seconds) => sum + seconds, 0);
}

// The share of each kind of process in a span, from two readings of cpuByKind.
function kindShares(before, after, seconds) {
  return Object.keys(after).sort().map((kind) =>
    `${kind} ${Math.round((after[kind] - (before[kind] || 0)) / seconds * 1000) / 10}%`).join(', ');
}

// The page's own JavaScript and WebAssembly by where the time goes: the functions with the most
// samples of Chromium's profiler (every 100 us) over a span of play.
function topFunctions(profile, count) {
  const self = new Map();
  const total = profile.samples.length;
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const hits = new Map();
  for (const id of profile.samples) hits.set(id, (hits.get(id) || 0) + 1);
  for (const [id, n] of hits) {
    const frame = byId.get(id).callFrame;
    const name = (frame.functionName || '(anonymous)') + (frame.url ? ' ' + path.basename(frame.url).replace(/\.[0-9a-f]{10}\./, '.') : '');
    self.set(name, (self.get(name) || 0) + n);
  }
  return [...self].sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([name, n]) => `${name} ${Math.round(n / total * 1000) / 10}%`).join('; ');
}

// The reference page: a 320 x 200 canvas drawn 80 times a second, shown enlarged as the game's
// is, and nothing else; the browser's processor time over seconds of it.
async function referenceCpu(browser, pid, seconds) {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  await page.setContent('<body style="margin:0;background:#000"><canvas id="c" width="320" ' +
    'height="200" style="width:960px;height:600px"></canvas></body>');
  await page.evaluate(() => {
    const context = document.getElementById('c').getContext('2d', { alpha: false });
    const image = new ImageData(320, 200);
    let tick = 0;
    setInterval(() => {
      image.data.fill(tick++ % 256);
      context.putImageData(image, 0, 0);
    }, 12.5);
  });
  await page.waitForTimeout(1000);
  const before = treeCpuSeconds(pid);
  const kinds = cpuByKind(pid);
  await page.waitForTimeout(seconds * 1000);
  const used = treeCpuSeconds(pid) - before;
  const shares = kindShares(kinds, cpuByKind(pid), seconds);
  await page.close();
  return { percent: Math.round(used / seconds * 1000) / 10, shares };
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

// The mean frame period of play from the page's record of its sleeps ([the frame's end, the
// moment the sleep woke]): a frame ends when the last of its sleeps wakes and the game's next
// reading of the clock finds the count passed. Only runs one period apart count; the gaps
// between games are left out (a line clear's steps are three periods long and end a run too).
function figurePeriod(which, sleeps) {
  const frames = []; // the last wake of each frame's sleeps, which share their end
  for (let i = 0; i < sleeps.length; i++) {
    if (i > 0 && Math.abs(sleeps[i][0] - sleeps[i - 1][0]) <= 1) frames[frames.length - 1] = sleeps[i][1];
    else frames.push(sleeps[i][1]);
  }
  let spanMs = 0;
  let count = 0;
  for (let i = 1; i < frames.length; i++) {
    const period = frames[i] - frames[i - 1];
    if (period < 2 * FrameMs) {
      spanMs += period;
      count++;
    }
  }
  const meanUnits = spanMs / count * 1193182 / 1000;
  figure(`web mean frame period${which} over ${count} frames`, Math.round(meanUnits * 10) / 10,
         'timer units', '');
  figure(`web mean frame period${which}, off by`,
         Math.round(Math.abs(meanUnits - 15000) / 15000 * 100000) / 1000, '%', '<= 0.05');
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
    const sorted = [...latencies].sort((a, b) => a - b);
    figure('web keydown event to canvas, 99th percentile',
           Math.round(sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.99))] * 100) / 100,
           'ms', '<= 14');
    await page.keyboard.down('Escape');
    await page.waitForTimeout(100);
    await page.keyboard.up('Escape');
    await web.waitForMenu(page);

    // A minute of play: the game's waits recorded, the browser's processor time over them.
    await page.evaluate(() => { window.quibboPage.waitEnds = []; });
    const pid = chromiumPid();
    let cpuSeconds = 0;
    let playedMs = 0;
    const kindsBefore = pid ? cpuByKind(pid) : {};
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
    if (pid) {
      const percent = Math.round(cpuSeconds / (playedMs / 1000) * 1000) / 10;
      figure('web browser CPU while a game runs', percent, '% of a core', '<= 5');
      console.log('web CPU by process while games run: ' +
                  kindShares(kindsBefore, cpuByKind(pid), playedMs / 1000));
      const reference = await referenceCpu(browser, pid, 20);
      console.log('web reference page CPU by process: ' + reference.shares);
      figure('web reference page CPU (320 x 200 canvas drawn 80 times a second)', reference.percent,
             '% of a core', '');
      figure('web browser CPU while a game runs, to the reference page\'s',
             Math.round(percent / reference.percent * 100) / 100, 'times', '<= 2');
    }

    // Chromium's profiler over ten seconds of another game, after the figures: where the page's
    // own time goes.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await page.keyboard.press('p');
    await page.waitForTimeout(200);
    await cdp.send('Profiler.start');
    await page.waitForTimeout(10000);
    const { profile } = await cdp.send('Profiler.stop');
    console.log('web profile of ten seconds of play, self time: ' + topFunctions(profile, 8));

    figurePeriod('', await page.evaluate(() => window.quibboPage.waitEnds));

    // The same without cross-origin isolation, where the page's clock steps by 0.1 ms and its
    // sleeps are timers of whole milliseconds.
    const plain = await web.serve(site, true);
    try {
      const other = await web.openPage(browser, plain.url, errors);
      await web.waitForMenu(other);
      await other.evaluate(() => { window.quibboPage.waitEnds = []; });
      await other.keyboard.press('p');
      await other.waitForTimeout(20000);
      figurePeriod(', not isolated', await other.evaluate(() => window.quibboPage.waitEnds));
      await other.close();
    } finally {
      plain.stop();
    }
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
