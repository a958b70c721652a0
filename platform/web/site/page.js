// The page around QUIBBO: the data files and the best scores into the program's folder, the
// keyboard and the touch buttons into its input queue, its picture onto the canvas, its timers,
// and what ended it. The program's side is platform/web/web_library.js.
'use strict';

(function () {
  const DataFiles = ['klotzo.pal', 'lev.dat', 'yellow.fnx', 'hint1.vpc', 'klotzo.vpc'];
  const ScoresFile = 'scores.hgh';
  const RecordingFile = 'last.replay'; // the recording of the last run, in IndexedDB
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
  page.waitEnds = null; // when an array: the end of every frame of play is appended (benchmarks)
  page.sleepUntil = (moment, end, play, wake) => {
    if (page.waitEnds && play) page.waitEnds.push(end);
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
    hideTouch();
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
  function showTouchIfWanted() {
    touch.hidden = keyboardSeen || !matchMedia('(pointer: coarse)').matches;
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
    // A soft keyboard's Enter often comes without a code.
    if (event.key === 'Enter' && event.code === '') typeKey('Enter', 'Enter');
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
  page.paused = false;
  page.showPaused = (paused) => {
    page.paused = paused;
    document.title = paused ? 'QUIBBO (paused)' : 'QUIBBO';
    document.getElementById('paused').hidden = !paused;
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
  // The best scores live in IndexedDB; the program sees them as a file in its folder.
  let database = null;
  function openDatabase() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('quibbo', 1);
      } catch (error) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  }
  function readStored(name) {
    return new Promise((resolve) => {
      if (!database) return resolve(null);
      const request = database.transaction('files').objectStore('files').get(name);
      request.onsuccess = () => resolve(request.result || null);
      request.onerror = () => resolve(null);
    });
  }
  page.flushes = 0; // best-scores files written to IndexedDB
  function store(name, bytes) {
    if (!database) return;
    const transaction = database.transaction('files', 'readwrite');
    transaction.objectStore('files').put(bytes, name);
    transaction.oncomplete = () => page.flushes++;
  }

  async function fetchFile(name) {
    try {
      const response = await fetch(name);
      return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch (error) {
      return null;
    }
  }

  async function prepareFiles(FS) {
    database = await openDatabase();
    const [scores, recording, ...data] = await Promise.all(
      [readStored(ScoresFile), readStored(RecordingFile), ...DataFiles.map(fetchFile)]);
    if (recording) offerRecording('lastrun', recording);
    FS.mkdir(Folder);
    FS.chdir(Folder);
    // A file that could not be fetched stays missing: the game reports it as it would on a PC.
    DataFiles.forEach((name, i) => { if (data[i]) FS.writeFile(name, data[i]); });
    if (scores) FS.writeFile(ScoresFile, scores);
    // Every save of the list ends with its rename into place: then it goes to IndexedDB whole.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      rename.call(FS, from, to);
      if (to === ScoresFile || to === Folder + '/' + ScoresFile) store(ScoresFile, FS.readFile(to));
    };
  }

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
    touch.hidden = true;
    canvas.style.display = 'none';
    document.getElementById('reason').textContent = reason;
    document.getElementById('advice').textContent = advice;
    document.getElementById('text').textContent = page.text.trim();
    document.getElementById('ended').hidden = false;
    document.getElementById('again').focus();
  }
  page.programEnded = (code, report, advice) => {
    // The report line also stands in the error output the page shows below it.
    if (report) page.text = page.text.replace(report + '\n', '');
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
    const bytes = new TextEncoder().encode(text);
    store(RecordingFile, bytes);
    offerRecording('recording', bytes);
  };
  document.getElementById('again').addEventListener('click', () => location.reload());

  window.Module = {
    page,
    preRun: [() => {
      Module.addRunDependency('quibbo-files');
      prepareFiles(Module.FS).then(() => {
        status.hidden = true;
        page.state = 'running';
        showTouchIfWanted();
        Module.removeRunDependency('quibbo-files');
      });
    }],
    print: (line) => { page.text += line + '\n'; },
    printErr: (line) => { page.text += line + '\n'; },
    onAbort: (what) => end(null, 'QUIBBO stopped with an internal error: ' + what),
  };
})();
