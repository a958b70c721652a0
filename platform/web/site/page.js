// The page around QUIBBO: the data files and the best scores into the program's folder, its
// picture onto the canvas, its title and banners, share links, and what ended it. Its input and
// waits are input.js's, the browser's storage storage.js's; the program's side is
// platform/web/web_library.js.
'use strict';

(function () {
  const DataFiles = ['klotzo.pal', 'lev.dat', 'yellow.fnx', 'hint1.vpc', 'klotzo.vpc'];
  const ScoresFile = 'scores.hgh';
  const RecordingFile = 'last.replay'; // the recording of the last run, in IndexedDB
  const AboutFile = 'last.about';      // what its share link says of it (share.js), as JSON
  const Folder = '/quibbo';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = document.createElement('canvas');
  picture.width = 320;
  picture.height = 200;
  const pictureContext = picture.getContext('2d', { alpha: false });
  const status = document.getElementById('status');

  const page = {
    state: 'loading', // then 'running', then 'ended'
    exitCode: null,
    presents: 0,      // pictures put on the canvas, for tests and benchmarks
    lastPresentAt: 0, // performance.now() of the last
    waitingForKey: false, // the program waits on a menu for the next key
    onpresent: null,  // called after each, with the moment it happened
    text: '',         // what the program wrote to its text screen and its error output
  };
  window.quibboPage = page;
  const input = self.quibboInput(page);
  const storage = self.quibboStorage(page);

  // --- the picture -----------------------------------------------------------------------------
  // The picture has the stage to itself: the page's words and buttons are in the bar above it.
  const stage = document.getElementById('stage');
  page.outputSize = () => {
    const ratio = window.devicePixelRatio || 1;
    return [Math.round(stage.clientWidth * ratio), Math.round(stage.clientHeight * ratio)];
  };
  page.setLayout = (x, y, width, height, factorX, factorY) => {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = 320 * factorX;
    canvas.height = 200 * factorY;
    canvas.style.left = x / ratio + 'px';
    canvas.style.top = y / ratio + 'px';
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  };
  page.present = (rgba, x, y, width, height) => {
    pictureContext.putImageData(new ImageData(rgba, 320, 200), 0, 0, x, y, width, height);
    const factorX = canvas.width / 320;
    const factorY = canvas.height / 200;
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, x, y, width, height,
                      x * factorX, y * factorY, width * factorX, height * factorY);
    page.presents++;
    page.lastPresentAt = performance.now();
    if (page.onpresent) page.onpresent(page.lastPresentAt);
  };
  // The title says what the screen wants (a name, or the last game's score) or that the game is
  // paused; the banner says what goes on with it.
  page.paused = false;
  page.caption = 'QUIBBO';
  page.playbackOf = null; // whose run a playback plays
  const PausedWords = {
    1: 'Paused: click here or come back to the page to go on',
    2: 'Paused: press P or Pause, or a key of the game, to go on',
  };
  function showTitle() {
    // A playback types its own name: the title says whose run plays instead.
    const caption = page.playbackOf ? 'QUIBBO: playback of ' + page.playbackOf : page.caption;
    document.title = page.paused ? 'QUIBBO (paused)' : caption;
  }
  page.showPaused = (kind) => {
    page.paused = kind !== 0;
    const banner = document.getElementById('paused');
    if (page.paused) banner.textContent = PausedWords[kind];
    banner.hidden = !page.paused;
    showTitle();
  };
  page.screen = 'title'; // then 'play' or 'name': the touch buttons follow it
  page.showCaption = (caption, screen) => {
    page.caption = caption;
    page.screen = ['title', 'play', 'name'][screen];
    showTitle();
    input.followScreen();
  };
  page.showGraphics = (on) => {
    canvas.style.display = on ? 'block' : 'none';
  };
  // In full screen the bar gives the picture the whole screen until the pointer moves.
  const bar = document.getElementById('bar');
  let barTimer = 0;
  function showBar() {
    bar.classList.remove('away');
    clearTimeout(barTimer);
    if (document.fullscreenElement) barTimer = setTimeout(() => bar.classList.add('away'), 2500);
  }
  addEventListener('pointermove', showBar);
  document.addEventListener('fullscreenchange', showBar);
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    event.currentTarget.blur();
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });

  // --- the files ---------------------------------------------------------------------------------
  // The published site keeps each file under a name that changes with its content
  // (tools/web_site.py); a page without that map is a build's own folder.
  const published = self.quibboFiles || {};
  const siteName = (name) => published[name] || name;

  async function fetchFile(name) {
    try {
      const response = await fetch(siteName(name));
      return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch (error) {
      return null;
    }
  }

  // The list as it was found, kept for the download a damaged one is offered as.
  let foundScores = null;

  // Returns false when the stored list is not a list at all: the page then offers it and a new
  // one instead of starting the game.
  async function prepareFiles(FS) {
    const [scores, recording, about] = await storage.start([ScoresFile, RecordingFile, AboutFile]);
    const data = await Promise.all(DataFiles.map(fetchFile));
    const recordingBytes = recording === undefined ? null : await storage.bytesOf(recording).catch(() => null);
    if (recordingBytes && !link) {
      offerRecording('lastrun', recordingBytes);
      offerLink('sharelast', 'videolast', recordingBytes, about);
    }
    // A playback plays on copies: nothing of it reaches the player's own storage.
    if (link) storage.keepNothing();
    FS.mkdir(Folder);
    FS.chdir(Folder);
    // A file that could not be fetched stays missing: the game reports it as it would on a PC.
    DataFiles.forEach((name, i) => { if (data[i]) FS.writeFile(name, data[i]); });
    if (scores !== undefined) {
      foundScores = await storage.bytesOf(scores).catch(() => null);
      if (!foundScores) {
        offerNewList(scores);
        return false;
      }
      FS.writeFile(ScoresFile, foundScores);
    }
    // Every save of the list ends with its rename into place: then it goes to IndexedDB whole.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      rename.call(FS, from, to);
      if (to === ScoresFile || to === Folder + '/' + ScoresFile)
        storage.store(ScoresFile, FS.readFile(to));
    };
    return true;
  }

  // A stored list the game cannot use: offered for download, with a new list instead.
  function offerNewList(value, code = null, report = '') {
    let bytes = value;
    let kind = '';
    if (!(value instanceof Uint8Array)) {
      kind = value === null ? 'nothing' : typeof value === 'object' ? 'an object' : 'a ' + typeof value;
      try {
        bytes = new TextEncoder().encode(JSON.stringify(value) ?? String(value));
      } catch (error) {
        bytes = new TextEncoder().encode(String(value));
      }
    }
    end(code, report || 'The best-scores list kept in this browser is not a list ' +
        '(it holds ' + kind + ').',
        'Download the damaged list to keep it, then start a new list: the game plays again ' +
        'with the default list.');
    const link = document.getElementById('damaged');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.hidden = false;
    document.getElementById('again').hidden = true;
    document.getElementById('newlist').hidden = false;
    document.getElementById('newlist').focus();
  }
  document.getElementById('newlist').addEventListener('click', async () => {
    if (!(await storage.forget(ScoresFile))) {
      document.getElementById('advice').textContent =
        'The browser\'s storage did not let the damaged list go: clear this site\'s data in the ' +
        'browser\'s settings to start a new list.';
      return;
    }
    location.reload();
  });

  // --- the end ---------------------------------------------------------------------------------
  function reasonFor(code) {
    if (code === 0) return 'You quit QUIBBO.';
    if (code === 255) return 'QUIBBO was ended with Ctrl+Break.';
    if (code === 1) return 'QUIBBO ended: not enough memory (exit code 1).';
    return 'QUIBBO ended with exit code ' + code + '.';
  }
  function end(code, reason, advice = '') {
    page.state = 'ended';
    page.exitCode = code;
    status.hidden = true;
    input.hideButtons();
    canvas.style.display = 'none';
    document.getElementById('reason').textContent = reason;
    document.getElementById('advice').textContent = advice;
    document.getElementById('text').textContent = page.text.trim();
    document.getElementById('ended').hidden = false;
    document.getElementById('again').focus();
  }
  // The page's own advice for the files it gives the program: the data files come from the
  // site, the list from the browser's storage; the program's advice speaks of a PC's folders.
  function adviceFor(file, error, advice) {
    if (!DataFiles.includes(file.toLowerCase())) return advice;
    const what = error === 2 || error === 3 ? 'did not send QUIBBO\'s data file ' + file
               : error === 13 || error === 100 ? 'sent a damaged copy of QUIBBO\'s data file ' + file
               : 'sent QUIBBO\'s data file ' + file + ', but it could not be read';
    return 'The site ' + what + ': reload the page, and if that does not help, the site itself ' +
      'needs mending (tell whoever runs it).';
  }
  page.programEnded = (code, report, advice) => {
    // The report line also stands in the error output the page shows below it.
    if (report) page.text = page.text.replace(report + '\n', '');
    const failed = /^Runtime error (\d+) at (\w+) (.+)$/.exec(report);
    if (failed && failed[2] === 'LoadHighScores' && foundScores) {
      offerNewList(foundScores, code, report + ' (exit code ' + code + ')');
      return;
    }
    if (failed) advice = adviceFor(failed[3], Number(failed[1]), advice);
    end(code, report ? report + ' (exit code ' + code + ')' : reasonFor(code), advice);
  };
  page.writeText = (text) => { page.text += text; };
  // The run's recording, kept as the last run's in IndexedDB and offered on the end screen; the
  // headless runner and the desktop program play it back (quibbo --replay FILE).
  function offerRecording(id, bytes) {
    const link = document.getElementById(id);
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.hidden = false;
  }
  // entry: { name, score } of the line the run's last named game entered, or null (the
  // program's own watch over the games finds it).
  page.keepRecording = (text, entry) => {
    // A run that ended before it took a single input (a data file missing) is nothing to share.
    if (!/^\d+ (byte|key|break)\b/m.test(text)) return;
    const bytes = new TextEncoder().encode(text);
    storage.store(RecordingFile, bytes, 'the last run\'s recording');
    offerRecording('recording', bytes);
    const about = new TextEncoder().encode(
      JSON.stringify(entry ? { name: entry.name.trim(), score: entry.score } : null));
    storage.store(AboutFile, about, 'the last run\'s recording');
    offerLink('share', 'video', bytes, about);
  };
  document.getElementById('again').addEventListener('click', () => location.reload());

  // --- share links (share.js) -------------------------------------------------------------------
  let link = null;      // the run the address carries: { text, name, score, seconds }
  // With the link, the run's video (video.js).
  function offerLink(id, videoId, bytes, about) {
    let summary = null;
    try {
      summary = about ? JSON.parse(new TextDecoder().decode(about)) : null;
    } catch (error) { /* a summary that does not read: the link goes without a name */ }
    const text = new TextDecoder().decode(bytes);
    self.quibboShare.offer(document.getElementById(id), text, summary);
    self.quibboVideo.offer(document.getElementById(videoId), text, summary);
  }
  // Where a playback or a refused link ends, the page offers a game of the viewer's own.
  function offerGame() {
    history.replaceState(null, '', location.pathname + location.search);
    document.getElementById('again').textContent = 'Play QUIBBO';
  }
  function refuseLink(sentence) {
    offerGame();
    end(null, sentence);
  }
  page.playback = false;
  page.playbackText = () => (link ? link.text : null);
  page.playbackRefused = (fault, line, reason) => {
    const first = link.text.slice(0, link.text.indexOf('\n'));
    const list = /scores\.hgh/.test(reason);
    refuseLink(fault === 2 && list ? 'This run started from a list of best scores that this ' +
                 'browser does not have, so it cannot be played here.'
               : fault === 2 ? 'This run was played with other data files than this site\'s (' +
                 reason + '), so it cannot be played here.'
               : /^QUIBBO recording \d+$/.test(first) && line === 1
                 ? 'This run was recorded in a version of the recording format that this QUIBBO ' +
                   'cannot play.'
               : 'This link is damaged: line ' + line + ' of its recording: ' + reason + '.');
  };
  page.playbackEnded = (outcome) => {
    document.getElementById('playback').hidden = true;
    offerGame();
    end(0, ['The playback has ended.', 'You stopped the playback.',
            'The playback ended where the recording ran out.',
            'The playback came out otherwise than the recorded run.'][outcome] ||
          'The playback has ended.');
  };
  document.getElementById('playback-stop').addEventListener('click', (event) => {
    event.currentTarget.blur();
    input.typeKey('Escape', 'Escape');
  });
  // --- today's game ----------------------------------------------------------------------------
  // "Today's game" starts the program afresh as the day's run (the day in UTC, the same for
  // every player): the address says #daily, or #daily=YYYY-MM-DD for another day, and the
  // program makes the run that day's (platform/host/daily.h), so that its pieces and its
  // recording are the desktop's and the board's.
  const DailyMarker = '#daily';
  page.daily = null; // the day of this run, when it is a daily one
  page.dailyDay = () => page.daily;
  page.dailyRefused = () => {
    const day = page.daily;
    page.daily = null;
    end(null, 'This address names no day of the calendar (' + day + '), so there is no game ' +
        'of that day: the day is written YYYY-MM-DD.');
  };
  function todayInUtc() {
    return new Date().toISOString().slice(0, 10);
  }
  function readDaily() {
    const hash = location.hash;
    if (hash !== DailyMarker && !hash.startsWith(DailyMarker + '=')) return;
    page.daily = hash === DailyMarker ? todayInUtc() : decodeURIComponent(hash.slice(7));
    // A reload or Play again afterwards is an ordinary run.
    history.replaceState(null, '', location.pathname + location.search);
  }
  document.getElementById('daily').addEventListener('click', () => {
    history.replaceState(null, '', location.pathname + location.search + DailyMarker);
    location.reload();
  });

  async function readAddress() {
    readDaily();
    if (!self.quibboShare.inAddress()) return true;
    try {
      link = await self.quibboShare.readLink(location.hash);
    } catch (error) {
      refuseLink(error.message);
      return false;
    }
    page.playback = true;
    page.playbackOf = link.name ? link.name + '\'s run' : 'a run';
    showTitle();
    document.getElementById('playback-text').textContent =
      'Playback: ' + self.quibboShare.describe(link) + '.';
    document.getElementById('playback').hidden = false;
    return true;
  }

  window.Module = {
    page,
    locateFile: siteName,
    preRun: [() => {
      Module.addRunDependency('quibbo-files');
      readAddress().then((play) => play && prepareFiles(Module.FS)).then((start) => {
        if (!start) return;
        status.hidden = true;
        page.state = 'running';
        input.followScreen();
        Module.removeRunDependency('quibbo-files');
        self.quibboInstall.register();
      }).catch((error) => end(null, 'QUIBBO could not start: ' + error));
    }],
    print: (line) => { page.text += line + '\n'; },
    printErr: (line) => { page.text += line + '\n'; },
    onAbort: (what) => end(null, 'QUIBBO stopped with an internal error: ' + what),
  };
})();
