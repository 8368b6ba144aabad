"use strict";
// The page offline: every file of one build in a cache named after that build. A new build
// (another sw.js, since the name below changes with the files) fills its own cache first; an
// older build's cache stays while a page of that build is open, since such a page still starts
// its workers from it later on. A page never mixes files of two builds: it asks for its parts
// with its build in the address (?v=...), and those come from that build's cache.
const BUILD = "@QUADRELLO_BUILD@";
const CACHE = "quadrello-" + BUILD;
// Which build each open page is of, as the page says when it starts (kept across restarts of
// this worker, which the browser stops when idle).
const CLIENTS = "quadrello-clients";
const FILES = ["./", "quadrello.js.gz", "quadrello.wasm.gz", "quadrello.data.gz",
               "manifest.webmanifest", "icon-192.png", "icon-512.png",
               "packs.js", "packer-page.js", "packer-worker.js", "packer.js", "packer.wasm"];
// How long a start waits for the server before it plays from the cache.
const NETWORK_WAIT_MS = 3000;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server, never from the browser's HTTP cache (which may be older).
    await Promise.all(FILES.map(async (f) => {
      const response = await fetch(new Request(f, { cache: "reload" }));
      if (!response.ok) throw new Error(f + ": " + response.status);
      await cache.put(f === "./" ? "./" : f + "?v=" + BUILD, response);
    }));
    await self.skipWaiting();
  })());
});

// Removes the caches of builds no open page is of. A page that has not said its build yet (one
// just starting, or of a build from before pages said so) keeps them all until a later sweep.
async function sweep() {
  const records = await caches.open(CLIENTS);
  const builds = new Map();
  for (const request of await records.keys())
    builds.set(new URL(request.url).searchParams.get("id"), await (await records.match(request)).text());
  const open = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const keep = new Set([CACHE, CLIENTS]);
  for (const client of open) {
    if (!builds.has(client.id)) return;
    keep.add("quadrello-" + builds.get(client.id));
  }
  const openIds = new Set(open.map((c) => c.id));
  for (const request of await records.keys())
    if (!openIds.has(new URL(request.url).searchParams.get("id"))) await records.delete(request);
  for (const name of await caches.keys())
    if (name.startsWith("quadrello-") && !keep.has(name)) await caches.delete(name);
}

self.addEventListener("message", (event) => {
  const build = event.data && event.data.build;
  if (typeof build !== "string" || !/^[0-9a-f]{1,64}$/.test(build) || !event.source) return;
  event.waitUntil((async () => {
    const records = await caches.open(CLIENTS);
    await records.put("client?id=" + encodeURIComponent(event.source.id), new Response(build));
    await sweep();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    await sweep();
    await self.clients.claim();
  })());
});

function withTimeout(promise, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("timeout")), ms);
    promise.then((r) => { clearTimeout(timer); resolve(r); },
                 (e) => { clearTimeout(timer); reject(e); });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    // The page itself: the server's newest (so that a new build starts), the cached one when
    // the server is gone or slow.
    event.respondWith((async () => {
      try {
        const response = await withTimeout(fetch(request), NETWORK_WAIT_MS);
        if (response.ok) return response;
      } catch (e) { /* offline: the cache below */ }
      const cached = await caches.match("./");
      return cached || fetch(request);
    })());
    return;
  }
  const version = url.searchParams.get("v");
  if (version) {
    // A part of one build: from that build's cache when it is there, else from the server.
    event.respondWith((async () => {
      const name = "quadrello-" + version;
      const file = url.pathname.split("/").pop() + "?v=" + version;
      const cached = (await caches.has(name)) && (await (await caches.open(name)).match(file));
      return cached || fetch(request);
    })());
    return;
  }
  event.respondWith((async () => {
    const name = url.pathname.split("/").pop();
    const cached = await caches.match(name + "?v=" + BUILD, { cacheName: CACHE });
    return cached || fetch(request);
  })());
});
