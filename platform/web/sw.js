"use strict";
// The page offline: every file of one build in a cache named after that build. A new build
// (another sw.js, since the name below changes with the files) fills its own cache first and
// removes the old ones once it runs, so a page never mixes files of two builds: the page asks
// for its parts with its build in the address (?v=...), and those come from that build's cache.
const BUILD = "@QUADRELLO_BUILD@";
const CACHE = "quadrello-" + BUILD;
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

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("quadrello-") && name !== CACHE) await caches.delete(name);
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
