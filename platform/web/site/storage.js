// The page's storage: the best scores, the last run's recording and what its share link says,
// kept in IndexedDB, which no build of the site touches. The browser's storage may be missing
// (some private windows), refuse the page, be full, hold something that is not a list, or be
// cleared while the page is open: the game then plays on with the list in memory, and the page
// says once what it cannot keep. The page (page.js) makes it for its page object.
'use strict';

self.quibboStorage = (page) => {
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

  // Opens the storage and reads the values of names (undefined for one it does not hold). With
  // no storage, or one whose values cannot be read, nothing is written over what it may hold,
  // and the page says so.
  async function start(names) {
    const opened = typeof indexedDB === 'undefined' || !indexedDB ? { problem: 'missing' }
                                                                 : await connect();
    database = opened.db || null;
    let values = names.map(() => undefined);
    try {
      if (database) {
        values = [];
        for (const name of names) values.push(await readStored(name));
      }
    } catch (error) {
      opened.problem = 'unreadable';
      database = null;
      values = names.map(() => undefined);
    }
    if (!database) {
      keeping = false; // nothing is written over a list that may be there
      tellStorage(opened.problem);
    }
    return values;
  }

  return {
    start,
    bytesOf,
    store,
    // Lets the stored value go; true when it is gone or there is no storage to hold it.
    forget: (name) => (database ? forget(name) : Promise.resolve(true)),
    // A playback plays on copies: nothing of it reaches the player's own storage.
    keepNothing() { keeping = false; },
  };
};
