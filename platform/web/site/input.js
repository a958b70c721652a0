// The page's input: the keyboard, the touch buttons and the device's own keyboard into the
// program's input queue, and the waits of the program, which end at a moment or at the next
// event. The page (page.js) makes it for its page object, which the program reads through
// web_library.js (takeEvent, sleepUntil, waitForEvent).
'use strict';

self.quibboInput = (page) => {
  const Kind = { KeyDown: 1, KeyUp: 2, FocusLost: 3, Resized: 4, FocusGained: 5 };
  const Mod = { Shift: 1, Ctrl: 2, Alt: 4, AltGraph: 8, NumLock: 16 };
  const canvas = document.getElementById('screen');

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
  // The stage changes with the window and with the bar above it (a line more, full screen).
  new ResizeObserver(() => push({ kind: Kind.Resized })).observe(document.getElementById('stage'));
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

  return {
    typeKey,
    // The page's screen changed (page.screen): only its touch buttons show, and the device's
    // keyboard goes away for play, where it would cover the well.
    followScreen() {
      if (page.screen === 'play' && document.activeElement === typing) typing.blur();
      showTouchIfWanted();
    },
    // The program has ended: no buttons to press.
    hideButtons() { touch.hidden = true; },
  };
};
