// The installed site (sw.js): registers the service worker that keeps the site for offline
// play, says when an update has arrived, and asks the update to take over. A page keeps the
// build it started with, so a game is never cut short by one; the update runs from the next
// start.
'use strict';

(function () {
  const install = {
    updateArrived: false, // a new build is kept and starts the next time the page opens
  };
  self.quibboInstall = install;
  const supported = 'serviceWorker' in navigator && self.isSecureContext;

  function noteUpdate() {
    install.updateArrived = true;
    document.getElementById('update').hidden = false;
  }

  // Once the program has started: fetching the site does not slow the first start, and the
  // page has every file it needs. Chromium lets a waiting build take over only once the running
  // worker has nothing to do, and asks that worker to stop early only once; a page still loading
  // (its own files, the browser's fetches of its icons and manifest) can start it again just
  // then, and it runs on for half a minute. A started page fetches nothing more, so it is here,
  // and not while a page starts, that the update is asked to take over.
  install.register = () => {
    if (!supported) return;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      const watch = (worker) => {
        if (!worker) return;
        const check = () => {
          // A build that arrives while another one runs the page is an update.
          if (worker.state !== 'installed' || !navigator.serviceWorker.controller) return;
          noteUpdate();
          worker.postMessage('take-over');
        };
        worker.addEventListener('statechange', check);
        check();
      };
      watch(registration.waiting);
      watch(registration.installing);
      registration.addEventListener('updatefound', () => watch(registration.installing));
    }, () => { /* a browser that refuses (private mode): the site works online as before */ });
  };
})();
