// The service worker: keeps one whole build of the site, so that the game starts and plays
// without a network after the first visit. Each build's files have names that change with
// their content (tools/web_site.py), so two builds never mix; a new build is fetched whole and
// checked against its digests before it is kept, waits until a page that has started asks it
// to take over (a page keeps the build it started with, so no game is cut short; install.js),
// and then the old one is dropped. The best scores and the last recording are in IndexedDB,
// which this never touches.
'use strict';

// Written by tools/web_site.py: the build's name and every file with its SHA-256.
const Site = null;

const CachePrefix = 'quibbo-';
const CacheName = CachePrefix + Site.version;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A file of this build, fetched past every HTTP cache and refused if its bytes are not the
// build's (a host half way through an upload serves a mix).
async function fetchChecked(name) {
  const response = await fetch(name, { cache: 'no-store' });
  if (!response.ok) throw new Error(name + ': ' + response.status);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== Site.files[name]) throw new Error(name + ' is not the one this build names');
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(Site.files);
    const responses = await Promise.all(names.map(fetchChecked));
    const cache = await caches.open(CacheName);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
  })().catch(async (error) => {
    await caches.delete(CacheName);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(CachePrefix) && name !== CacheName) await caches.delete(name);
  })());
});

// A page that has started asks a waiting build to take over.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') event.waitUntil(self.skipWaiting());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const base = new URL('./', self.location.href);
  if (request.method !== 'GET' || !url.href.startsWith(base.href)) return;
  let name = url.pathname.slice(base.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!(name in Site.files)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CacheName);
    return (await cache.match(name)) || fetch(request);
  })());
});
