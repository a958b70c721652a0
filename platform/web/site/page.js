// The page around QUIBBO: the data files and the best scores into the program's folder, the
// keyboard and the touch buttons into its input queue, its picture onto the canvas, its timers,
// and what ended it. The program's side is platform/web/web_library.js.
'use strict';

(function () {
  const DataFiles = ['klotzo.pal', 'lev.dat', 'yellow.fnx', 'hint1.vpc', 'klotzo.vpc'];
  const ScoresFile = 'scores.hgh';
  const RecordingFile = 'last.replay'; // the recording of the last run, in IndexedDB
  const AboutFile = 'last.about';      // what its share link says of it (share.js), as JSON
  const Folder = '/quibbo';
  const Kind = { KeyDown: 1, KeyUp: 2, FocusLost: 3, Resized: 4, FocusGained: 5 };
  const Mod = { Shift: 1, Ctrl: 2, Alt: 4, AltGraph: 8, NumLock: 16 };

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

  // --- the input queue ----------------------------------------------------------------------
  const queue = [];
  let wakeOnEvent = null;

  function push(event) {
    if (page.state !== 'running') return;
    queue.push(event);
    if (wakeOnEvent) {
      const wake = wakeOnEvent;
      wakeOnEvent = null;
      page.waitingForKey = false;
      wake();
    }
  }
  page.takeEvent = () => queue.shift();

  // A message comes back at once and resets the browser's nesting of timers: a timer set from
  // a timer's callback, as every frame's would be, is held back to 4 ms after a few rounds.
  const hops = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => hops.shift()();
  function hop(then) {
    hops.push(then);
    channel.port2.postMessage(0);
  }

  // Where the page is cross-origin isolated, a wait on shared memory ends to the tenth of a
  // millisecond; elsewhere a timer, which counts whole milliseconds.
  const cell = self.crossOriginIsolated && typeof Atomics.waitAsync === 'function'
    ? new Int32Array(new SharedArrayBuffer(4)) : null;
  // When an array: for every sleep of play, the end of its frame and the moment it woke are
  // appended (benchmarks).
  page.waitEnds = null;
  page.sleepUntil = (moment, end, play, wake) => {
    if (page.waitEnds && play) {
      const ends = page.waitEnds, woken = wake;
      wake = () => { ends.push([end, performance.now()]); woken(); };
    }
    const span = moment - performance.now();
    if (span <= 0) {
      hop(wake);
    } else if (cell) {
      const result = Atomics.waitAsync(cell, 0, 0, span);
      if (result.async) result.value.then(wake); else hop(wake);
    } else {
      hop(() => setTimeout(wake, Math.floor(span)));
    }
  };
  page.waitForEvent = (wake) => {
    if (queue.length > 0) {
      hop(wake);
    } else {
      wakeOnEvent = wake;
      page.waitingForKey = true;
    }
  };

  function modifiers(event) {
    let bits = 0;
    if (event.shiftKey) bits |= Mod.Shift;
    if (event.ctrlKey) bits |= Mod.Ctrl;
    if (event.altKey) bits |= Mod.Alt;
    if (event.getModifierState && event.getModifierState('AltGraph')) bits |= Mod.AltGraph;
    if (event.getModifierState && event.getModifierState('NumLock')) bits |= Mod.NumLock;
    return bits;
  }

  // The browser keeps its own shortcuts (reload, tabs, developer tools, full screen); every
  // other key is the game's, and arrows, space and the rest never scroll the page.
  function browserKeeps(event) {
    if (event.code === 'F5' || event.code === 'F11' || event.code === 'F12') return true;
    return (event.ctrlKey || event.metaKey) && event.code !== 'Pause' &&
      !(event.getModifierState && event.getModifierState('AltGraph'));
  }

  addEventListener('keydown', (event) => {
    if (page.state !== 'running' || browserKeeps(event)) return;
    event.preventDefault();
    // A key with a place is a keyboard's; the device's own keyboard sends keys without one.
    if (event.code) hideTouch();
    noteFocus(true);
    push({ kind: Kind.KeyDown, code: event.code, key: event.key, modifiers: modifiers(event),
           repeat: event.repeat });
  });
  addEventListener('keyup', (event) => {
    if (page.state !== 'running') return;
    if (!browserKeeps(event)) event.preventDefault();
    push({ kind: Kind.KeyUp, code: event.code, key: event.key, modifiers: modifiers(event) });
  });
  // The page has the keyboard unless the browser said otherwise; a key or a click on the page
  // says that it has it again.
  let focused = true;
  function noteFocus(now) {
    if (now === focused) return;
    focused = now;
    push({ kind: now ? Kind.FocusGained : Kind.FocusLost });
  }
  addEventListener('blur', () => noteFocus(false));
  addEventListener('focus', () => noteFocus(true));
  document.addEventListener('visibilitychange', () => noteFocus(!document.hidden));
  addEventListener('pointerdown', () => noteFocus(true));
  addEventListener('resize', () => push({ kind: Kind.Resized }));
  document.addEventListener('fullscreenchange', () => push({ kind: Kind.Resized }));

  // --- the touch buttons ---------------------------------------------------------------------
  const touch = document.getElementById('touch');
  const typing = document.getElementById('typing');
  let keyboardSeen = false;
  function hideTouch() {
    keyboardSeen = true;
    touch.hidden = true;
  }
  // Only the buttons of the screen up now: the arrows in play, Enter and Backspace for a name.
  function showTouchIfWanted() {
    touch.hidden = keyboardSeen || !matchMedia('(pointer: coarse)').matches ||
      page.state !== 'running';
    for (const button of touch.querySelectorAll('button'))
      button.hidden = !button.dataset.screens.split(' ').includes(page.screen);
  }
  for (const button of touch.querySelectorAll('button[data-code]')) {
    const key = { code: button.dataset.code, key: button.dataset.key };
    let down = false;
    const release = () => {
      if (!down) return;
      down = false;
      push({ kind: Kind.KeyUp, code: key.code, key: key.key, modifiers: 0 });
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      try {
        button.setPointerCapture(event.pointerId); // the release comes here wherever it is
      } catch (error) { /* a pointer the browser no longer knows */ }
      down = true;
      push({ kind: Kind.KeyDown, code: key.code, key: key.key, modifiers: 0 });
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }
  // The device's own keyboard, for names: text typed into a hidden field becomes keys.
  function typeKey(code, key) {
    push({ kind: Kind.KeyDown, code, key, modifiers: 0 });
    push({ kind: Kind.KeyUp, code, key, modifiers: 0 });
  }
  document.getElementById('type').addEventListener('click', () => typing.focus());
  canvas.addEventListener('click', () => { if (!touch.hidden) typing.focus(); });
  typing.addEventListener('input', (event) => {
    if (event.inputType === 'deleteContentBackward') typeKey('Backspace', 'Backspace');
    else for (const character of event.data || '') typeKey('', character);
    typing.value = '';
  });
  typing.addEventListener('keydown', (event) => {
    // A soft keyboard's Enter and Backspace often come without a code, and its Backspace then
    // without the input event that the page's own handling of the key holds back.
    if ((event.key === 'Enter' || event.key === 'Backspace') && event.code === '')
      typeKey(event.key, event.key);
  });

  // --- the picture -----------------------------------------------------------------------------
  page.outputSize = () => {
    const ratio = window.devicePixelRatio || 1;
    return [Math.round(innerWidth * ratio), Math.round(innerHeight * ratio)];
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
  const PausedWords = {
    1: 'Paused: click here or come back to the page to go on',
    2: 'Paused: press P or Pause, or a key of the game, to go on',
  };
  function showTitle() {
    document.title = page.paused ? 'QUIBBO (paused)' : page.caption;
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
    // The device's keyboard goes away for play, where it would cover the well.
    if (page.screen === 'play' && document.activeElement === typing) typing.blur();
    showTitle();
    showTouchIfWanted();
  };
  page.showGraphics = (on) => {
    canvas.style.display = on ? 'block' : 'none';
  };
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    event.currentTarget.blur();
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });

  // --- the files ---------------------------------------------------------------------------------
  // The best scores live in IndexedDB; the program sees them as a file in its folder. The
  // browser's storage may be missing (some private windows), refuse the page, be full, hold
  // something that is not a list, or be cleared while the page is open: the game then plays on
  // with the list in memory, and the page says once what it cannot keep.
  const Store = 'files';
  let database = null; // the open connection; null when closed or when there is none
  let keeping = true;  // false: the storage cannot be used (or its list not read), so nothing
                       // is written over what it holds

  function openDatabase() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('quibbo', 1);
      } catch (error) { // no IndexedDB at all, or one that refuses this page
        resolve({ problem: 'missing' });
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(Store);
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(Store)) {
          db.close();
          resolve({ problem: db.objectStoreNames.length === 0 ? 'empty' : 'foreign' });
          return;
        }
        // Closed by the browser when the site's data is cleared; opened afresh at the next save.
        db.onclose = () => { if (database === db) database = null; };
        db.onversionchange = () => {
          db.close();
          if (database === db) database = null;
        };
        resolve({ db });
      };
      request.onerror = () => resolve({ problem: request.error ? request.error.name : 'Error' });
      request.onblocked = () => resolve({ problem: 'blocked' });
    });
  }
  function deleteDatabase() {
    return new Promise((resolve) => {
      const request = indexedDB.deleteDatabase('quibbo');
      request.onsuccess = () => resolve(true);
      request.onerror = request.onblocked = () => resolve(false);
    });
  }
  async function connect() {
    let opened = await openDatabase();
    // A database of this name without any store holds nothing of the game's: it is made again.
    if (opened.problem === 'empty' && await deleteDatabase()) opened = await openDatabase();
    return opened;
  }
  // The stored value, or undefined when there is none; throws when it cannot be read.
  function readStored(name) {
    return new Promise((resolve, reject) => {
      const request = database.transaction(Store).objectStore(Store).get(name);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  // What a stored value holds as bytes, or null when it is not bytes at all.
  async function bytesOf(value) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (value instanceof Blob) return new Uint8Array(await value.arrayBuffer());
    return null;
  }

  // What the page says, once, when the storage fails it; the game plays on.
  let storageTold = false;
  function tellStorage(problem, what = 'the best scores') {
    if (storageTold) return;
    storageTold = true;
    const Sentences = {
      missing: 'This browser keeps no data for this page (a private window may not), so ' + what +
        ' last only until the page is closed.',
      VersionError: 'The best scores in this browser were saved by a newer edition of QUIBBO, ' +
        'which this page cannot read: it plays on but keeps nothing. Reload the page to get ' +
        'the newer edition.',
      unreadable: 'The best scores kept in this browser could not be read: QUIBBO plays with a ' +
        'list of its own and keeps nothing, so the stored list stays as it is.',
      QuotaExceededError: 'This browser\'s storage for the page is full, so ' + what + ' could ' +
        'not be kept and last only until the page is closed: free some space (the browser\'s ' +
        'site settings) to keep them.',
    };
    page.storageProblem = problem;
    document.getElementById('notice-text').textContent = Sentences[problem] ||
      'This browser\'s storage refused the page (' + problem + '), so ' + what +
      ' last only until the page is closed.';
    document.getElementById('notice').hidden = false;
  }
  page.storageProblem = null;
  document.getElementById('notice-close').addEventListener('click', () => {
    document.getElementById('notice').hidden = true;
  });

  // Writes go one after another, each whole; a failure is told and the game plays on.
  page.flushes = 0; // files written to IndexedDB
  let writes = Promise.resolve();
  function put(name, bytes) {
    return new Promise((resolve) => {
      try {
        const transaction = database.transaction(Store, 'readwrite');
        transaction.objectStore(Store).put(bytes, name);
        transaction.oncomplete = () => resolve(null);
        transaction.onabort = () => resolve(transaction.error ? transaction.error.name : 'AbortError');
      } catch (error) {
        resolve(error.name || 'Error');
      }
    });
  }
  async function write(name, bytes, what) {
    for (let attempt = 0; attempt < 2; attempt++) {
      if (!database) {
        const opened = await connect();
        if (!opened.db) return tellStorage(opened.problem, what);
        database = opened.db;
      }
      const failure = await put(name, bytes);
      if (failure === null) {
        page.flushes++;
        return;
      }
      if (failure !== 'InvalidStateError') return tellStorage(failure, what);
      database = null; // closed under the page (its data cleared): opened afresh once
    }
  }
  function store(name, bytes, what) {
    if (keeping) writes = writes.then(() => write(name, bytes, what));
  }
  function forget(name) {
    return new Promise((resolve) => {
      try {
        const transaction = database.transaction(Store, 'readwrite');
        transaction.objectStore(Store).delete(name);
        transaction.oncomplete = () => resolve(true);
        transaction.onabort = () => resolve(false);
      } catch (error) {
        resolve(false);
      }
    });
  }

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
    const opened = typeof indexedDB === 'undefined' || !indexedDB ? { problem: 'missing' }
                                                                 : await connect();
    database = opened.db || null;
    let scores;
    let recording;
    let about;
    try {
      if (database) {
        [scores, recording, about] = [await readStored(ScoresFile), await readStored(RecordingFile),
                                      await readStored(AboutFile)];
      }
    } catch (error) {
      opened.problem = 'unreadable';
      database = null;
    }
    if (!database) {
      keeping = false; // nothing is written over a list that may be there
      tellStorage(opened.problem);
    }
    const data = await Promise.all(DataFiles.map(fetchFile));
    const recordingBytes = recording === undefined ? null : await bytesOf(recording).catch(() => null);
    if (recordingBytes && !link) {
      offerRecording('lastrun', recordingBytes);
      offerLink('sharelast', recordingBytes, about);
    }
    // A playback plays on copies: nothing of it reaches the player's own storage.
    if (link) keeping = false;
    FS.mkdir(Folder);
    FS.chdir(Folder);
    // A file that could not be fetched stays missing: the game reports it as it would on a PC.
    DataFiles.forEach((name, i) => { if (data[i]) FS.writeFile(name, data[i]); });
    if (scores !== undefined) {
      foundScores = await bytesOf(scores).catch(() => null);
      if (!foundScores) {
        offerNewList(scores);
        return false;
      }
      FS.writeFile(ScoresFile, foundScores);
    }
    // Every save of the list ends with its rename into place: then it goes to IndexedDB whole.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const list = to === ScoresFile || to === Folder + '/' + ScoresFile;
      const before = list && FS.analyzePath(to).exists ? FS.readFile(to) : null;
      rename.call(FS, from, to);
      if (!list) return;
      const after = FS.readFile(to);
      lastEntry = self.quibboShare.newEntry(before, after) || lastEntry;
      store(ScoresFile, after);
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
    if (database && !(await forget(ScoresFile))) {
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
    touch.hidden = true;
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
  page.keepRecording = (text) => {
    // A run that ended before it took a single input (a data file missing) is nothing to share.
    if (!/^\d+ (byte|key|break)\b/m.test(text)) return;
    const bytes = new TextEncoder().encode(text);
    store(RecordingFile, bytes, 'the last run\'s recording');
    offerRecording('recording', bytes);
    const about = new TextEncoder().encode(JSON.stringify(lastEntry));
    store(AboutFile, about, 'the last run\'s recording');
    offerLink('share', bytes, about);
  };
  document.getElementById('again').addEventListener('click', () => location.reload());

  // --- share links (share.js) -------------------------------------------------------------------
  let link = null;      // the run the address carries: { text, name, score, seconds }
  let lastEntry = null; // the line this run last entered into the list: { name, score }
  function offerLink(id, bytes, about) {
    let summary = null;
    try {
      summary = about ? JSON.parse(new TextDecoder().decode(about)) : null;
    } catch (error) { /* a summary that does not read: the link goes without a name */ }
    self.quibboShare.offer(document.getElementById(id), new TextDecoder().decode(bytes), summary);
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
    typeKey('Escape', 'Escape');
  });
  async function readAddress() {
    if (!self.quibboShare.inAddress()) return true;
    try {
      link = await self.quibboShare.readLink(location.hash);
    } catch (error) {
      refuseLink(error.message);
      return false;
    }
    page.playback = true;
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
      // An update that arrived during the last visit starts now, before any game.
      self.quibboInstall.takeWaitingUpdate().then((reloading) => {
        if (reloading) return;
        readAddress().then((play) => play && prepareFiles(Module.FS)).then((start) => {
          if (!start) return;
          status.hidden = true;
          page.state = 'running';
          showTouchIfWanted();
          Module.removeRunDependency('quibbo-files');
          self.quibboInstall.register();
        }).catch((error) => end(null, 'QUIBBO could not start: ' + error));
      });
    }],
    print: (line) => { page.text += line + '\n'; },
    printErr: (line) => { page.text += line + '\n'; },
    onAbort: (what) => end(null, 'QUIBBO stopped with an internal error: ' + what),
  };
})();
