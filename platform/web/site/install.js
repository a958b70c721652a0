// The installed site (sw.js): registers the service worker that keeps the site for offline
// play, says when an update has arrived, and lets a waiting update take over when the page
// starts, before any game, so a game is never cut short by one.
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

  // Called by the page before the program starts: true when a waiting build takes over, in
  // which case the page opens again with it. Chromium sometimes lets the first word to a
  // waiting worker go unheard while the page loads, so it is said again until the new build
  // takes over; after ten seconds (a busy machine may need some) the page starts with the build
  // it has.
  install.takeWaitingUpdate = async () => {
    if (!supported || !navigator.serviceWorker.controller) return false;
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || !registration.waiting) return false;
    const tookOver = new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true));
      setTimeout(() => resolve(false), 10000);
    });
    let outcome = null;
    while (outcome === null) {
      // The registration asked afresh each time: the worker object of an earlier answer can go
      // deaf for good.
      const current = await navigator.serviceWorker.getRegistration();
      if (current && current.waiting) current.waiting.postMessage('take-over');
      if (navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage('pass-take-over');
      outcome = await Promise.race([tookOver, new Promise((r) => setTimeout(() => r(null), 250))]);
    }
    if (outcome) {
      location.reload();
      return true;
    }
    return false;
  };

  // After the page is up, so that fetching the site does not slow the first start.
  install.register = () => {
    if (!supported) return;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      const watch = (worker) => {
        if (!worker) return;
        const check = () => {
          // A build that arrives while another one runs the page is an update.
          if (worker.state === 'installed' && navigator.serviceWorker.controller) noteUpdate();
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
