"use strict";
// The picture packs kept in this browser. Each pack is its pack file (docs/bundle.md) and its
// own highscores, saved games and autosave, in a database of its own, never mixed with the
// game's. A list chooses the game's own pictures or a pack, renames, gives away (the same file
// again) and deletes one, and shows a pack's forty puzzles before it is played. A pack file is
// checked by the game's own reader in the game module, never by a second reader here.
// The page (shell.html) calls setUp once its words are known; window.quadrelloPacks is ready
// for add() before that.
(() => {
  const CHOSEN_KEY = "quadrello-pack";       // localStorage: the pack played at the next start
  const PLAYED_FILE = "/pack.qpack";         // QUADRELLO_DATA of the game module
  const CHECKED_FILE = "/tmp/check.qpack";   // the game module's web_bundle_check reads it
  const SHEET_FILE = "/tmp/sheet.rgba";      // and writes this
  const TITLE_MAX = 40;
  // Room beyond the file itself that a write needs (the database's own bookkeeping).
  const STORE_SLACK = 64 * 1024;

  const WORDS = {
    de: { open: "Bilder…", openTitle: "Die eigenen Bilder des Spiels oder ein Bilderpaket",
          heading: "Bilder", close: "Schließen", own: "Die eigenen Bilder des Spiels",
          ownNote: "Die vierzig Bilder, die zum Spiel gehören.",
          importFile: "Bilderpaket-Datei laden…", playing: "(wird gespielt)",
          maker: "Ein Paket aus eigenen Fotos machen…",
          play: "Diese Bilder spielen", exportFile: "Als Datei weitergeben",
          rename: "Umbenennen", remove: "Löschen", yes: "Ja", no: "Nein",
          nowPlaying: (t) => "Bilder: " + t, backToOwn: "Eigene Bilder des Spiels",
          removeAsk: (t) => "„" + t + "“ mit seinen Bestenlisten und gespeicherten Spielen löschen?",
          removed: (t) => "„" + t + "“ ist gelöscht.",
          renamed: (t) => "Das Paket heißt jetzt „" + t + "“.",
          added: (t) => "„" + t + "“ ist jetzt in der Liste. Es hat seine eigenen Bestenlisten.",
          noTitle: "Ein Name braucht mindestens ein Zeichen.",
          refused: (what, why) => what + " " + why + ". Es wurde nichts gespeichert.",
          noRoom: "Im Speicher dieses Browsers ist kein Platz mehr für das Paket. Es wurde nichts " +
                  "gespeichert; ein anderes Paket löschen schafft Platz.",
          storeFailed: "Speichern im Browser fehlgeschlagen, es wurde nichts gespeichert: ",
          notRunning: "Ein Paket kann erst geprüft werden, wenn das Spiel in diesem Tab läuft.",
          packFailed: (t, why) => "„" + t + "“ " + why + " und lässt sich nicht spielen.",
          packName: (n) => "Paket " + n },
    en: { open: "Pictures…", openTitle: "The game's own pictures or a picture pack",
          heading: "Pictures", close: "Close", own: "The game's own pictures",
          ownNote: "The forty pictures that come with the game.",
          importFile: "Load a pack file…", playing: "(playing)",
          maker: "Make a pack from your photos…",
          play: "Play these pictures", exportFile: "Give away as a file",
          rename: "Rename", remove: "Delete", yes: "Yes", no: "No",
          nowPlaying: (t) => "Pictures: " + t, backToOwn: "The game's own pictures",
          removeAsk: (t) => "Delete \u201c" + t + "\u201d with its highscores and saved games?",
          removed: (t) => "\u201c" + t + "\u201d is deleted.",
          renamed: (t) => "The pack is now called \u201c" + t + "\u201d.",
          added: (t) => "\u201c" + t + "\u201d is now in the list. It keeps its own highscores.",
          noTitle: "A name needs at least one character.",
          refused: (what, why) => what + " " + why + ". Nothing was stored.",
          noRoom: "This browser's storage has no room left for the pack. Nothing was stored; " +
                  "deleting another pack makes room.",
          storeFailed: "Storing in the browser failed, nothing was stored: ",
          notRunning: "A pack can be checked only while the game runs in this tab.",
          packFailed: (t, why) => "\u201c" + t + "\u201d " + why + " and cannot be played.",
          packName: (n) => "Pack " + n },
  };
  // The reader's reasons (storage/bundle.cpp) in German; any other stays as the reader says it.
  const GERMAN_REASONS = [
    [/^is not a picture pack$/, () => "ist kein Bilderpaket"],
    [/^is too large to be a picture pack$/, () => "ist zu groß für ein Bilderpaket"],
    [/^is a picture pack of a newer version of the game$/,
     () => "ist ein Bilderpaket einer neueren Version des Spiels"],
    [/^is a picture pack of an unknown version$/,
     () => "ist ein Bilderpaket einer unbekannten Version"],
    [/^is cut short \((\d+) of its (\d+) bytes\)$/,
     (m) => "ist abgeschnitten (" + m[1] + " von " + m[2] + " Bytes)"],
    [/^has (\d+) bytes too many after its end$/,
     (m) => "hat " + m[1] + " Bytes zu viel nach seinem Ende"],
    [/^is damaged \(its checksum does not match\)$/,
     () => "ist beschädigt (seine Prüfsumme stimmt nicht)"],
    [/^is damaged \(it says it holds (\d+) files\)$/,
     (m) => "ist beschädigt (es gibt " + m[1] + " Dateien an)"],
    [/^holds a file that does not belong in a picture pack \(file (\d+)\)$/,
     (m) => "enthält eine Datei, die nicht in ein Bilderpaket gehört (Datei " + m[1] + ")"],
    [/^holds (\S+) twice$/, (m) => "enthält " + m[1] + " zweimal"],
    [/^is damaged \(the place or size of (\S+) is wrong\)$/,
     (m) => "ist beschädigt (Ort oder Größe von " + m[1] + " stimmen nicht)"],
    [/^is damaged \((\S+) does not match its checksum\)$/,
     (m) => "ist beschädigt (" + m[1] + " passt nicht zu seiner Prüfsumme)"],
    [/^is damaged \((\S+) is not a puzzle archive of (\d+) pictures\)$/,
     (m) => "ist beschädigt (" + m[1] + " ist kein Puzzlearchiv mit " + m[2] + " Bildern)"],
    [/^is damaged \(bytes between its files\)$/,
     () => "ist beschädigt (Bytes zwischen seinen Dateien)"],
    [/^is not a whole picture pack \((\S+) is missing\)$/,
     (m) => "ist kein vollständiges Bilderpaket (" + m[1] + " fehlt)"],
  ];
  let lang = "en", T = WORDS.en, page = null;
  function reason(text) {
    if (lang !== "de") return text;
    for (const [pattern, german] of GERMAN_REASONS) {
      const m = pattern.exec(text);
      if (m) return german(m);
    }
    return text;
  }

  // ---- Storage: one database for all packs, apart from the game's own ------------------------
  // "packs": what the list shows (id, title, size, added); "bundles": each pack's file;
  // "files": the player's files of each pack under [id, name].
  let dbPromise = null;
  function db() {
    if (!dbPromise) dbPromise = new Promise((resolve, reject) => {
      const open = indexedDB.open("quadrello-packs", 1);
      open.onupgradeneeded = () => {
        open.result.createObjectStore("packs", { keyPath: "id" });
        open.result.createObjectStore("bundles");
        open.result.createObjectStore("files");
      };
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    return dbPromise;
  }
  // One transaction: everything in work(stores) is stored, or nothing is.
  async function transaction(names, mode, work) {
    const d = await db();
    return new Promise((resolve, reject) => {
      const t = d.transaction(names, mode, { durability: "strict" });
      const stores = {};
      for (const n of names) stores[n] = t.objectStore(n);
      let result;
      try {
        Promise.resolve(work(stores, t)).then((r) => { result = r; });
      } catch (e) {
        // A request refused at once (a value the store cannot take): nothing of it is kept.
        t.abort();
        reject(e);
      }
      t.oncomplete = () => resolve(result);
      t.onerror = t.onabort = () => reject(t.error || new Error("aborted"));
    });
  }
  const request = (r) => new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  const filesOf = (id) => IDBKeyRange.bound([id, ""], [id, "\uffff"]);

  async function packList() {
    const all = await transaction(["packs"], "readonly", (s) => request(s.packs.getAll()));
    return all.sort((a, b) => a.added - b.added);
  }
  async function packMeta(id) {
    return transaction(["packs"], "readonly", (s) => request(s.packs.get(id)));
  }
  async function packBundle(id) {
    const b = await transaction(["bundles"], "readonly", (s) => request(s.bundles.get(id)));
    return b ? new Uint8Array(b) : null;
  }
  function quotaError(e) {
    return e && (e.name === "QuotaExceededError" || /quota/i.test(String(e.message || e)));
  }

  // ---- The pack being played ------------------------------------------------------------------
  let chosen = null;
  try { chosen = localStorage.getItem(CHOSEN_KEY); } catch (e) { /* private mode */ }
  function choose(id) {
    try {
      if (id) localStorage.setItem(CHOSEN_KEY, id);
      else localStorage.removeItem(CHOSEN_KEY);
    } catch (e) { /* private mode: the choice lasts this start only */ }
  }
  // The pack file is read at once, so that the game starts as soon as its own files are there.
  // Its player's files are read by playing(), once this tab holds the game: until then another
  // tab may still be writing them.
  const playedPack = chosen ? (async () => {
    const meta = await packMeta(chosen);
    const bundle = meta && await packBundle(chosen);
    return meta && bundle ? { meta, bundle } : null;
  })() : null;
  // The pack's line and its player's files as they are now; null when it was deleted.
  async function packNow(pack) {
    return transaction(["packs", "files"], "readonly", (s) => new Promise((resolve, reject) => {
      const files = [];
      const get = s.packs.get(pack.meta.id);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        const meta = get.result;
        if (!meta) return resolve(null);
        const cursor = s.files.openCursor(filesOf(meta.id));
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return resolve({ meta, bundle: pack.bundle, files });
          files.push([c.key[1], new Uint8Array(c.value)]);
          c.continue();
        };
        cursor.onerror = () => reject(cursor.error);
      };
    }));
  }
  let played = null;
  let startFailed = false;   // the chosen pack could not be played: nothing is, until a choice

  async function restart(id) {
    choose(id);
    // The game's last write reaches the database before the page goes.
    if (page && page.whenStored) await page.whenStored();
    location.reload();
  }

  // ---- Checking a pack file with the game's reader -------------------------------------------
  let gameModule = null;
  let moduleStarted = null;
  const moduleReady = new Promise((resolve) => { moduleStarted = resolve; });
  (window.quadrelloHooks || (window.quadrelloHooks = [])).push({
    beforeStart(Module) {
      if (!played) return;
      Module.FS.writeFile(PLAYED_FILE, played.bundle);
      Module.ENV.QUADRELLO_DATA = PLAYED_FILE;
    },
    started(Module) {
      gameModule = Module;
      moduleStarted(Module);
    },
  });
  // "" when the file is taken (and the sheet, when asked for, is in sheet.pixels), else the
  // reader's reason.
  function check(bytes, sheet) {
    const M = gameModule, FS = M.FS;
    try { FS.mkdir("/tmp"); } catch (e) { /* there already */ }
    FS.writeFile(CHECKED_FILE, bytes);
    try {
      const why = M.UTF8ToString(M._web_bundle_check(sheet ? 1 : 0));
      if (!why && sheet) {
        sheet.width = M._web_sheet_width();
        sheet.height = M._web_sheet_height();
        sheet.pixels = FS.readFile(SHEET_FILE);
      }
      return why;
    } finally {
      for (const f of [CHECKED_FILE, SHEET_FILE]) try { FS.unlink(f); } catch (e) { /* */ }
    }
  }
  // The game's own forty pictures, from its data files.
  function ownSheet(sheet) {
    const M = gameModule;
    try {
      if (!M._web_game_sheet()) return false;
      sheet.width = M._web_sheet_width();
      sheet.height = M._web_sheet_height();
      sheet.pixels = M.FS.readFile(SHEET_FILE);
      return true;
    } finally {
      try { M.FS.unlink(SHEET_FILE); } catch (e) { /* */ }
    }
  }
  function cleanTitle(text) {
    return String(text || "").replace(/[\u0000-\u001f\u007f-\u009f]/g, " ").replace(/\s+/g, " ")
      .trim().slice(0, TITLE_MAX).trim();
  }
  function fileNameOf(title) {
    return (title.replace(/[\\/:*?"<>|]/g, "_").replace(/^\.+/, "_") || "pack") + ".qpack";
  }

  // A pack file into the list: checked whole, then stored in one transaction with its title.
  // what names it in a message (the file's name, or the title of a pack made in the page).
  async function add(title, bundle, what) {
    what = what || cleanTitle(title) || "?";
    const fail = (text) => {
      show(text, true);
      return { ok: false, error: text, reason: text };
    };
    if (!gameModule) {
      if (!window.Module || page && page.halted) return fail(T.notRunning);
      await moduleReady;
    }
    if (!(bundle instanceof Uint8Array)) return fail(T.refused(what, reason("is not a picture pack")));
    const sheet = {};
    const why = check(bundle, sheet);
    if (why) return fail(T.refused(what, reason(why)));
    const list = await packList().catch(() => []);
    const base = cleanTitle(title) || T.packName(list.length + 1);
    const taken = new Set(list.map((p) => p.title));
    let name = base;
    for (let n = 2; taken.has(name); ++n) name = base.slice(0, TITLE_MAX - 5) + " (" + n + ")";
    if (navigator.storage && navigator.storage.estimate) {
      const { usage, quota } = await navigator.storage.estimate().catch(() => ({}));
      if (quota !== undefined && quota - usage < bundle.length + STORE_SLACK) return fail(T.noRoom);
    }
    const meta = { id: "p" + Date.now().toString(36) + Math.random().toString(36).slice(2, 8),
                   title: name, size: bundle.length, added: Date.now() };
    try {
      // The file and its line in the list in one transaction: a failed write leaves neither.
      await transaction(["packs", "bundles"], "readwrite", (s) => {
        s.bundles.put(bundle.slice(), meta.id);
        s.packs.put(meta);
      });
    } catch (e) {
      return fail(quotaError(e) ? T.noRoom : T.storeFailed + e);
    }
    // Kept unless the player deletes them, where the browser allows it.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    sheets.set(meta.id, sheet);
    await openList(meta.id);
    show(T.added(name));
    return { ok: true, id: meta.id };
  }

  // ---- The list ---------------------------------------------------------------------------------
  const STYLE = `
  #packs { position: fixed; inset: 0; z-index: 10; display: none; overflow: auto;
           background: rgba(0, 0, 0, 0.92); color: #eee; padding: 12px; box-sizing: border-box; }
  #packs.shown { display: block; }
  #packs .inner { max-width: 680px; margin: 0 auto; display: flex; flex-direction: column;
                  gap: 10px; }
  #packs .head { display: flex; align-items: center; justify-content: space-between; }
  #packs h2 { margin: 0; font-size: 20px; }
  #packs button, #packs input[type=text] {
    font: inherit; font-size: 15px; background: #222; color: #eee; border: 1px solid #555;
    border-radius: 6px; padding: 6px 12px; min-height: 40px; box-sizing: border-box; }
  #packs button { cursor: pointer; }
  #packs button:disabled { opacity: 0.5; cursor: default; }
  #packs input[type=file] { display: none; }
  #packs ul { list-style: none; margin: 0; padding: 0; display: flex; flex-direction: column;
              gap: 4px; }
  #packs li button { width: 100%; text-align: left; }
  #packs li button.chosen { border-color: #fc6; background: #332a10; }
  #packs .row { display: flex; gap: 8px; flex-wrap: wrap; align-items: center; }
  #packs .row input[type=text] { flex: 1; min-width: 10em; }
  #packs canvas { width: 100%; height: auto; image-rendering: pixelated; background: #111; }
  #packs-message.error { color: #f88; }
  #packs #packs-confirm { display: none; border: 1px solid #a44; padding: 8px;
                          border-radius: 6px; }
  #packs #packs-confirm.shown { display: flex; }
  #pack-playing { color: #fc6; }`;
  const HTML = `
  <div class="inner">
    <div class="head"><h2 id="packs-heading" data-p="heading"></h2>
      <button id="packs-close" data-p="close"></button></div>
    <div id="packs-make" class="row"><button id="packs-maker" data-p="maker"></button></div>
    <div class="row"><button id="packs-load" data-p="importFile"></button>
      <input type="file" id="packs-import" tabindex="-1" aria-hidden="true"></div>
    <div id="packs-message" role="status"></div>
    <ul id="packs-list"></ul>
    <div id="packs-detail">
      <div class="row" id="packs-naming"><input type="text" id="packs-title" maxlength="${TITLE_MAX}"
        aria-label="Name"><button id="packs-rename" data-p="rename"></button></div>
      <p id="packs-note"></p>
      <canvas id="packs-sheet" width="640" height="250"></canvas>
      <div class="row"><button id="packs-play" data-p="play"></button>
        <button id="packs-export" data-p="exportFile"></button>
        <button id="packs-delete" data-p="remove"></button></div>
      <div id="packs-confirm" class="row"><span id="packs-confirm-text"></span>
        <button id="packs-confirm-yes" data-p="yes"></button>
        <button id="packs-confirm-no" data-p="no"></button></div>
    </div>
  </div>`;
  const $ = (id) => document.getElementById(id);
  const sheets = new Map();     // id -> the contact sheet made when it was checked
  let selected = "";            // "" is the game's own pictures
  function show(text, error) {
    const m = $("packs-message");
    if (!m) return;
    m.textContent = text || "";
    m.className = error ? "error" : "";
  }

  async function openList(select) {
    $("packs").classList.add("shown");
    // The maker of packs from photos is a script of its own (packer-page.js), where it is.
    $("packs-maker").style.display = window.quadrelloPacker ? "" : "none";
    await renderList(select === undefined ? (played ? played.meta.id : "") : select);
    // A keyboard player starts on the chosen entry, not on the bar behind the list.
    const chosen = $("packs-list").querySelector("button.chosen");
    // A panel in front of the list (the maker, which handed it a pack) keeps the focus.
    const front = window.quadrelloFrontPanel ? window.quadrelloFrontPanel() : $("packs");
    if (chosen && front === $("packs") && !$("packs").contains(document.activeElement)) {
      chosen.focus();
    }
  }
  // Tab past the list's last control comes round to its first (and Shift+Tab the other way),
  // never to the page under it.
  function keepTabInList(e) {
    const all = Array.from($("packs").querySelectorAll("button, input[type=text]"))
      .filter((el) => !el.disabled && el.offsetParent !== null);
    if (!all.length) return;
    const at = all.indexOf(document.activeElement);
    const to = e.shiftKey ? (at <= 0 ? all.length - 1 : -1) : (at === all.length - 1 || at < 0 ? 0 : -1);
    if (to < 0) return;
    e.preventDefault();
    all[to].focus();
  }
  let focusGame = null;
  function closeList() {
    $("packs").classList.remove("shown");
    if (focusGame) focusGame();
  }
  async function renderList(select) {
    const list = await packList().catch((e) => { show(T.storeFailed + e, true); return []; });
    if (!list.some((p) => p.id === select)) select = "";
    selected = select;
    const ul = $("packs-list");
    ul.innerHTML = "";
    // Nothing plays after a pack failed to start: no line says "(playing)".
    const playingId = played ? played.meta.id : startFailed ? null : "";
    for (const item of [{ id: "", title: T.own }, ...list]) {
      const li = document.createElement("li");
      const b = document.createElement("button");
      b.textContent = item.title + (item.id === playingId ? " " + T.playing : "");
      b.dataset.id = item.id;
      if (item.id === select) b.classList.add("chosen");
      b.onclick = () => { show(""); renderList(item.id); };
      li.appendChild(b);
      ul.appendChild(li);
    }
    const meta = list.find((p) => p.id === select);
    $("packs-confirm").classList.remove("shown");
    $("packs-naming").style.display = meta ? "" : "none";
    $("packs-export").style.display = $("packs-delete").style.display = meta ? "" : "none";
    $("packs-note").textContent = meta ? "" : T.ownNote;
    $("packs-title").value = meta ? meta.title : "";
    $("packs-play").disabled = select === playingId;
    await drawSheet(select);
  }
  async function drawSheet(id) {
    const canvas = $("packs-sheet");
    canvas.style.display = "none";
    let sheet = sheets.get(id);
    if (!sheet && gameModule) {
      sheet = {};
      if (id) {
        const bundle = await packBundle(id);
        if (!bundle || check(bundle, sheet)) sheet = null;
      } else if (!ownSheet(sheet)) {
        sheet = null;
      }
      if (sheet) sheets.set(id, sheet);
    }
    if (!sheet || id !== selected) return;
    canvas.width = sheet.width;
    canvas.height = sheet.height;
    canvas.getContext("2d").putImageData(
      new ImageData(new Uint8ClampedArray(sheet.pixels), sheet.width, sheet.height), 0, 0);
    canvas.style.display = "";
  }

  async function rename() {
    const title = cleanTitle($("packs-title").value);
    if (!title) return show(T.noTitle, true);
    const meta = await packMeta(selected);
    if (!meta) return;
    meta.title = title;
    try {
      await transaction(["packs"], "readwrite", (s) => { s.packs.put(meta); });
    } catch (e) {
      return show(quotaError(e) ? T.noRoom : T.storeFailed + e, true);
    }
    if (played && played.meta.id === meta.id) played.meta.title = title;
    showPlaying();
    await renderList(meta.id);
    show(T.renamed(title));
  }
  async function exportPack() {
    const meta = await packMeta(selected);
    const bundle = meta && await packBundle(selected);
    if (!bundle) return;
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([bundle], { type: "application/octet-stream" }));
    a.download = fileNameOf(meta.title);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  async function removePack() {
    const meta = await packMeta(selected);
    if (!meta) return;
    $("packs-confirm-text").textContent = T.removeAsk(meta.title);
    $("packs-confirm").classList.add("shown");
    const yes = await new Promise((resolve) => {
      $("packs-confirm-yes").onclick = () => resolve(true);
      $("packs-confirm-no").onclick = () => resolve(false);
    });
    $("packs-confirm").classList.remove("shown");
    if (!yes) return;
    try {
      // The pack with its highscores and saved games, in one step.
      await transaction(["packs", "bundles", "files"], "readwrite", (s) => {
        s.packs.delete(meta.id);
        s.bundles.delete(meta.id);
        s.files.delete(filesOf(meta.id));
      });
    } catch (e) {
      return show(T.storeFailed + e, true);
    }
    sheets.delete(meta.id);
    if (played && played.meta.id === meta.id) return restart(null);
    await renderList("");
    show(T.removed(meta.title));
  }
  async function importChosenFile(e) {
    const file = e.target.files[0];
    e.target.value = "";
    if (file) await importFile(file);
  }
  async function importFile(file) {
    show("");
    // A file larger than any pack is refused by the reader from its first bytes past the
    // limit; the rest is never read.
    await (gameModule ? Promise.resolve() : moduleReady);
    const limit = gameModule._web_bundle_max_size() + 1;
    const bytes = new Uint8Array(await file.slice(0, limit).arrayBuffer());
    await add(file.name.replace(/\.qpack$/i, ""), bytes, file.name);
  }

  function showPlaying() {
    const label = $("pack-playing"), back = $("pack-own");
    if (!label) return;
    label.textContent = played ? T.nowPlaying(played.meta.title) : "";
    label.style.display = back.style.display = played ? "" : "none";
  }

  // Called by the page once it knows its language: the list and the bar's controls.
  function setUp(context) {
    page = context.page;
    lang = context.lang === "de" ? "de" : "en";
    T = WORDS[lang];
    const style = document.createElement("style");
    style.textContent = STYLE;
    document.head.appendChild(style);
    const panel = document.createElement("div");
    panel.id = "packs";
    panel.setAttribute("role", "dialog");
    panel.setAttribute("aria-labelledby", "packs-heading");
    panel.innerHTML = HTML;
    document.body.appendChild(panel);
    for (const el of panel.querySelectorAll("[data-p]")) el.textContent = T[el.dataset.p];
    const open = document.createElement("button");
    open.id = "packs-open";
    open.textContent = T.open;
    open.title = T.openTitle;
    open.onclick = () => openList();
    const label = document.createElement("span");
    label.id = "pack-playing";
    const back = document.createElement("button");
    back.id = "pack-own";
    back.textContent = T.backToOwn;
    back.onclick = () => restart(null);
    context.bar.insertBefore(back, context.before);
    context.bar.insertBefore(label, back);
    context.bar.insertBefore(open, label);
    showPlaying();
    focusGame = context.focus || null;
    $("packs-close").onclick = closeList;
    // The list's keys are its own: the game under it gets none (Space presses a button here,
    // Tab walks the list), and Escape answers No to a question, else closes the list.
    panel.addEventListener("keydown", (e) => {
      e.stopPropagation();
      if (e.key === "Tab") return keepTabInList(e);
      if (e.key !== "Escape") return;
      e.preventDefault();
      if ($("packs-confirm").classList.contains("shown")) $("packs-confirm-no").click();
      else closeList();
    });
    panel.addEventListener("keyup", (e) => e.stopPropagation());
    $("packs-load").onclick = () => $("packs-import").click();
    $("packs-import").onchange = importChosenFile;
    // On a desktop a pack file may also be dropped onto the list.
    panel.addEventListener("dragover", (e) => {
      if (e.dataTransfer && Array.from(e.dataTransfer.types).includes("Files")) e.preventDefault();
    });
    panel.addEventListener("drop", (e) => {
      const file = e.dataTransfer && e.dataTransfer.files[0];
      if (!file) return;
      e.preventDefault();
      importFile(file);
    });
    $("packs-maker").onclick = () => {
      panel.classList.remove("shown");
      window.quadrelloPacker.openMaker();
    };
    $("packs-rename").onclick = rename;
    $("packs-title").onkeydown = (e) => { if (e.key === "Enter") rename(); };
    $("packs-export").onclick = exportPack;
    $("packs-delete").onclick = removePack;
    $("packs-play").onclick = () => restart(selected || null);
  }

  window.quadrelloPacks = {
    setUp,
    add: (title, bundle) => add(title, bundle).catch((e) => ({ ok: false, error: String(e) })),
    open: () => openList(),
    // The page's start: whether a pack is played, and its player's files instead of the game's.
    async playing() {
      if (!playedPack) return false;
      const pack = await playedPack.catch(() => null);
      played = pack && await packNow(pack).catch(() => null);
      if (!played) {
        // Deleted meanwhile (in another tab): the game's own pictures, at once.
        choose(null);
        location.reload();
        return new Promise(() => {});
      }
      showPlaying();
      return true;
    },
    playerFiles: () => played.files,
    // Only while the pack is in the list: a write that comes after its deletion (the game's
    // last ones before the reload, or another tab's game) would be kept with nothing to show
    // or delete it.
    storePlayerFile: (name, bytes) => transaction(["packs", "files"], "readwrite", (s) => {
      const id = played.meta.id, there = s.packs.getKey(id);
      there.onsuccess = () => { if (there.result !== undefined) s.files.put(bytes, [id, name]); };
    }),
    playedTitle: () => (played ? played.meta.title : null),
    // The game module could not make the pack playable (it checks it again at each start).
    failed(why) {
      const title = played ? played.meta.title : "?";
      played = null;
      startFailed = true;
      choose(null);
      showPlaying();
      openList("").then(() => show(T.packFailed(title, reason(why)), true));
    },
    // What is stored, for the page's tests: the list, the count of pack files, the player's
    // files of every pack as [id, name].
    async stored() {
      return {
        packs: await packList(),
        bundles: await transaction(["bundles"], "readonly", (s) => request(s.bundles.count())),
        files: await transaction(["files"], "readonly", (s) => request(s.files.getAllKeys())),
      };
    },
  };
})();
