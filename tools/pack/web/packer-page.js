"use strict";
// A pack of the player's own photos, made in the page: the panel (a file picker that offers a
// phone's photo library and camera, drag and drop, a progress bar, the puzzles in order of
// ease with their warnings) and window.quadrelloPacker, the calls the rest of the page uses
// (a bundle checked by the game's own reader, its contact sheet). The work runs in a worker
// (packer-worker.js), which ends itself when idle to give its memory back.
(() => {
  const BUILD = "@QUADRELLO_BUILD@";
  const IDLE_MS = 30000;
  const PUZZLES = 40;
  const $ = (id) => document.getElementById(id);

  // ---- The workers ----------------------------------------------------------------------
  // Each starts on its first call and ends when it has been idle a while: the packer only
  // between sessions (a session's pictures live in it), the decoder whenever. A worker that
  // fails (its module aborted, the browser ended it, an error it did not catch) is ended for
  // good and the next call starts a fresh one; `lost` hears of it.
  function worker(name, keep, lost) {
    let w = null, idleTimer = 0, nextId = 1, busy = 0;
    const pending = new Map();
    const end = () => {
      if (w && busy === 0 && !keep()) {
        w.terminate();
        w = null;
      }
    };
    const fail = (reason) => {
      if (w) w.terminate();
      w = null;
      const waiting = Array.from(pending.values());
      pending.clear();
      for (const p of waiting) p.reject(new Error(reason));
      lost(reason);
    };
    return {
      busy: () => busy > 0,
      idle: () => { clearTimeout(idleTimer); if (busy === 0) idleTimer = setTimeout(end, IDLE_MS); },
      call(op, args, transfer) {
        if (!w) {
          w = new Worker("packer-worker.js?v=" + BUILD, { name });
          w.onmessage = (e) => {
            const p = pending.get(e.data.id);
            pending.delete(e.data.id);
            if (e.data.ok) p.resolve(e.data.answer);
            else {
              // Refusals come as answers; a thrown error leaves the module in doubt.
              p.reject(new Error(e.data.reason));
              fail(e.data.reason);
            }
          };
          w.onerror = (e) => {
            e.preventDefault();
            fail(e.message || "the worker failed");
          };
          w.onmessageerror = () => fail("the worker failed");
        }
        clearTimeout(idleTimer);
        busy++;
        const id = nextId++;
        return new Promise((resolve, reject) => {
          pending.set(id, { resolve, reject });
          w.postMessage({ id, op, args }, transfer || []);
        }).finally(() => {
          if (--busy === 0) idleTimer = setTimeout(end, IDLE_MS);
        });
      },
    };
  }
  // The session's pictures lived in the packer: with it gone the session is gone too.
  let sessionLost = () => {};
  const packer = worker("packer", () => session !== null, (reason) => {
    if (session) {
      session = null;
      sessionLost(reason);
    }
  });
  const decoder = worker("decoder", () => false, () => {});
  const call = (op, args, transfer) => packer.call(op, args, transfer);
  const isBusy = () => packer.busy() || decoder.busy();

  // The game's own puzzles fill a pack of fewer than 40: its archives as the game reads them.
  async function ownArchives() {
    for (let i = 0; i < 600; i++) {
      const M = window.Module;
      if (M && M.FS && M.calledRun) {
        return ["PUZ.001", "PUZ.002", "PUZ.003"].map((n) => M.FS.readFile("/data/" + n));
      }
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error("the game has not started");
  }

  // ---- A session: the pictures of one pack ---------------------------------------------------
  let session = null;
  async function begin() {
    session = { pictures: [], skipped: [] };
    await call("begin", { archives: await ownArchives() });
    return session;
  }
  // One file into the session (decoded in the worker): a picture, or skipped with a reason.
  // A file decoded, then made a picture. The next file is decoded while the packer works on
  // this one, and never more than one ahead of it.
  let decodeTail = Promise.resolve(), addTails = [Promise.resolve(), Promise.resolve()];
  const settled = (p) => p.then(() => {}, () => {});
  function addCall(file) {
    const gate = Promise.all([decodeTail, addTails[0]]);
    const decoded = gate.then(() => decoder.call("decode", { file }));
    decodeTail = settled(decoded);
    // Not into a packer started after this session was lost.
    const mine = session;
    const added = decoded.then((d) => !d.ok ? d : session !== mine ? Promise.reject(
      new Error("the session was lost")) : call("add", {
      rgba: d.rgba, width: d.width, height: d.height, name: file.name || "?" }, [d.rgba.buffer]));
    addTails = [addTails[1], settled(added)];
    return added;
  }
  async function addFile(file, asked) {
    const r = await (asked || addCall(file));
    if (!session) throw new Error("the session was lost");
    if (!r.ok) {
      session.skipped.push({ name: file.name, reason: r.reason, size: r.size });
      return null;
    }
    const pic = { index: r.index, name: file.name, ease: r.ease, alike: r.alike,
                  warned: r.warned, preview: r.preview, use: true };
    session.pictures.push(pic);
    return pic;
  }
  // A session holds at most this many pictures (each keeps about 0.4 MB in the workers and the
  // list), so a phone's whole photo library cannot take the tab's memory; the rest are named.
  const limits = { pictures: 120 };
  function take(files) {
    const room = Math.max(0, limits.pictures - session.pictures.length);
    for (const f of files.slice(room))
      session.skipped.push({ name: f.name, reason: "too many", size: String(limits.pictures) });
    return files.slice(0, room);
  }
  async function easeOrder() {
    const { order } = await call("order", { count: session.pictures.length });
    const byIndex = new Map(session.pictures.map((p) => [p.index, p]));
    return order.map((i) => byIndex.get(i));
  }
  async function finishSession(pictures) {
    const chosen = pictures.filter((p) => p.use).slice(0, PUZZLES).map((p) => p.index);
    const { bundle } = await call("finish", { chosen: new Uint32Array(chosen) });
    return bundle;
  }
  function endSession() {
    session = null;
    packer.idle();
  }

  window.quadrelloPacker = {
    // A bundle read by the game's own reader: {ok, reason}.
    check: (bundle) => call("check", { bundle }),
    // Its contact sheet: {ok, reason, width, height, cols, rows, thumbW, thumbH, rgba, labels}.
    sheet: (bundle) => call("sheet", { bundle }),
    // A whole pack from files at once (what the panel does, without the panel):
    // {bundle, pictures: [{name, ease, alike, warned, used}], skipped: [{name, reason}]}.
    async make(files, options = {}) {
      await begin();
      try {
        files = take(Array.from(files));
        const asked = files.map(addCall);
        for (let i = 0; i < files.length; i++) await addFile(files[i], asked[i]);
        let pictures = options.order === "given" ? session.pictures.slice() : await easeOrder();
        if (options.leaveOutWarned) for (const p of pictures) if (p.warned) p.use = false;
        if (options.arrange) pictures = options.arrange(pictures);
        const bundle = pictures.some((p) => p.use) ? await finishSession(pictures) : null;
        return { bundle, skipped: session.skipped,
                 pictures: pictures.map((p) => ({ name: p.name, ease: p.ease, alike: p.alike,
                                                  warned: p.warned, used: p.use })) };
      } finally {
        endSession();
      }
    },
    openMaker: () => openPanel(),
    // How many pictures a session takes (the tests lower it).
    limits,
  };

  // ---- The panel ----------------------------------------------------------------------------
  const de = document.documentElement.lang === "de";
  const W = de ? {
    open: "Eigene Bilder…", title: "Ein Pack aus deinen Fotos",
    intro: "Wähle Fotos oder ziehe sie hierher: jedes wird ein Puzzle, höchstens 40. " +
           "Sie kommen vom leichtesten zum schwersten; verschieben und weglassen geht auch.",
    pick: "Fotos wählen…", name: "Name des Packs", make: "Pack anlegen", close: "Schließen",
    reading: (i, n, f) => `Foto ${i} von ${n}: ${f}`,
    read: (n) => `${n} ${n === 1 ? "Foto" : "Fotos"} gelesen.`,
    skipped: (f, r, size) => `${f}: ${r === "too large" ? `zu groß für den Browser (${size})`
                                      : r === "too many" ? `nicht gelesen, schon ${size} Fotos`
                                      : "kein Bild, das der Browser lesen kann"} – übersprungen`,
    warned: (a) => `Warnung: ${a} der 40 Teile sehen sich zum Verwechseln ähnlich.`,
    use: "verwenden", up: "früher", down: "später",
    only40: "Nur die ersten 40 verwendeten Fotos kommen in den Pack.",
    leaveOutWarned: "Gewarnte weglassen",
    own: (n) => `Puzzle ${n + 1} bis 40 bleiben die Bilder des Spiels.`,
    making: "Der Pack wird angelegt…", stored: (t) => `„${t}“ ist angelegt.`,
    download: "Als Datei sichern", none: "Kein Foto ausgewählt.",
    failed: "Das ging nicht: ", defaultName: "Meine Bilder",
    lost: "Die gelesenen Fotos sind verloren; bitte wähle sie noch einmal.",
  } : {
    open: "Your pictures…", title: "A pack of your photos",
    intro: "Choose photos or drop them here: each becomes a puzzle, at most 40. They come " +
           "from the easiest to the hardest; you can move them and leave them out.",
    pick: "Choose photos…", name: "Name of the pack", make: "Make the pack", close: "Close",
    reading: (i, n, f) => `Photo ${i} of ${n}: ${f}`,
    read: (n) => `${n} photo${n === 1 ? "" : "s"} read.`,
    skipped: (f, r, size) => `${f}: ${r === "too large" ? `too large for the browser (${size})`
                                      : r === "too many" ? `not read, ${size} photos already`
                                      : "not a picture the browser can read"} – skipped`,
    warned: (a) => `Warning: ${a} of its 40 pieces look alike; they can hardly be told apart.`,
    use: "use", up: "earlier", down: "later",
    only40: "Only the first 40 photos in use go into the pack.",
    leaveOutWarned: "Leave out the warned ones",
    own: (n) => `Puzzles ${n + 1} to 40 stay the game's own pictures.`,
    making: "Making the pack…", stored: (t) => `"${t}" is made.`,
    download: "Save as a file", none: "No photo chosen.",
    failed: "That did not work: ", defaultName: "My pictures",
    lost: "The photos read so far are lost; please choose them again.",
  };

  const style = document.createElement("style");
  style.textContent = `
    #packmake { position: fixed; inset: 0; display: none; z-index: 20; background: rgba(0,0,0,.95);
                color: #eee; overflow: auto; }
    #packmake.shown { display: block; }
    #packmake .pm-box { max-width: 760px; margin: 0 auto; padding: 16px; }
    #packmake h2 { margin: 0 0 6px; font-size: 20px; }
    #packmake.dropping .pm-box { outline: 3px dashed #8cf; }
    #packmake button, #packmake .pm-pick { font: inherit; background: #222; color: #eee;
      border: 1px solid #555; border-radius: 6px; padding: 6px 14px; min-height: 40px;
      cursor: pointer; display: inline-flex; align-items: center; box-sizing: border-box; }
    #packmake .pm-file { display: none; }
    #packmake progress { width: 100%; height: 14px; }
    #packmake ol { padding-left: 0; list-style: none; counter-reset: n; }
    #packmake li { display: flex; gap: 10px; align-items: center; padding: 4px 0;
                   border-bottom: 1px solid #333; }
    #packmake li.off { opacity: .45; }
    #packmake li .pm-n { width: 2.2em; text-align: right; }
    #packmake li canvas { width: 80px; height: 60px; flex: none; }
    #packmake li .pm-text { flex: 1; min-width: 0; overflow-wrap: anywhere; }
    #packmake li .pm-warn { color: #fc6; }
    #packmake li button { min-height: 36px; padding: 2px 10px; }
    #packmake .pm-skipped { color: #f99; }
    #packmake .pm-row { display: flex; gap: 10px; flex-wrap: wrap; align-items: center;
                        margin: 10px 0; }
    #packmake input[type=text] { font: inherit; padding: 6px; min-width: 12em; }
  `;
  document.head.appendChild(style);

  const panel = document.createElement("div");
  panel.id = "packmake";
  panel.setAttribute("role", "dialog");
  panel.setAttribute("aria-modal", "true");
  panel.setAttribute("aria-labelledby", "packmake-title");
  // The picker is a real button (a keyboard reaches it) that opens the hidden file input.
  panel.innerHTML = `<div class="pm-box">
      <h2 id="packmake-title"></h2><p class="pm-intro"></p>
      <div class="pm-row"><button class="pm-pick"><span></span></button>
        <input type="file" class="pm-file" accept="image/*" multiple tabindex="-1"></div>
      <progress max="1" value="0" hidden></progress>
      <div class="pm-status" aria-live="polite"></div>
      <ol class="pm-list"></ol>
      <div class="pm-note"></div>
      <div class="pm-row"><button class="pm-warned" hidden></button></div>
      <div class="pm-skipped"></div>
      <div class="pm-row"><label><span class="pm-name"></span>
        <input type="text" class="pm-title" maxlength="40"></label></div>
      <div class="pm-row"><button class="pm-make"></button><button class="pm-close"></button>
        <a class="pm-download" hidden></a></div>
    </div>`;
  document.body.appendChild(panel);
  const q = (s) => panel.querySelector(s);
  q("h2").textContent = W.title;
  q(".pm-intro").textContent = W.intro;
  q(".pm-pick span").textContent = W.pick;
  q(".pm-name").textContent = W.name + " ";
  q(".pm-make").textContent = W.make;
  q(".pm-close").textContent = W.close;
  q(".pm-warned").textContent = W.leaveOutWarned;
  q(".pm-title").value = W.defaultName;
  const list = q(".pm-list"), progress = q("progress"), status = q(".pm-status");

  // The open button on the page's bar, beside the saved games; where the page keeps a list of
  // packs, the maker opens from that list instead and the bar stays short.
  const bar = $("bar");
  if (bar) {
    const button = document.createElement("button");
    button.id = "packmake-open";
    button.textContent = W.open;
    button.onclick = () => openPanel();
    bar.insertBefore(button, $("message"));
    const listed = () => { if (window.quadrelloPacks) button.hidden = true; };
    listed();
    window.addEventListener("load", listed);
  }

  let shown = [];       // the pictures as the list shows them, in the pack's order
  let moved = false;    // the player changed the order: new pictures go at the end
  let working = Promise.resolve();
  let made = false;     // the list as it is has become a pack

  let lostReason = "";
  sessionLost = (reason) => {
    lostReason = reason;
    shown = [];
    moved = false;
    made = false;
    q(".pm-download").hidden = true;
    status.textContent = W.failed + reason + ". " + W.lost;
    render();
  };

  // Where the focus was before the panel opened: it goes back there on close.
  let opener = null;
  function openPanel() {
    if (!panel.classList.contains("shown")) opener = document.activeElement;
    panel.classList.add("shown");
    q(".pm-pick").focus();
  }
  function closePanel() {
    panel.classList.remove("shown");
    // A pack made is handed over: the next photos start a new one.
    if (made) {
      made = false;
      shown = [];
      moved = false;
      q(".pm-download").hidden = true;
      status.textContent = "";
      endSession();
      render();
    }
    // Back to the control that opened it, unless that is hidden now (the list of packs
    // closes when it opens the maker); then to the game.
    const back = opener && opener !== document.body && opener.isConnected &&
                 opener.getClientRects().length > 0 ? opener : $("screen");
    opener = null;
    if (back) back.focus();
  }

  function render() {
    list.textContent = "";
    let number = 0;
    shown.forEach((p, at) => {
      const li = document.createElement("li");
      if (!p.use) li.className = "off";
      const n = document.createElement("span");
      n.className = "pm-n";
      n.textContent = p.use && number < PUZZLES ? String(++number) : "–";
      const c = document.createElement("canvas");
      c.width = 160;
      c.height = 100;
      c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(p.preview), 160, 100),
                                      0, 0);
      const text = document.createElement("div");
      text.className = "pm-text";
      text.textContent = p.name;
      if (p.warned) {
        const w = document.createElement("div");
        w.className = "pm-warn";
        w.textContent = W.warned(p.alike);
        text.appendChild(w);
      }
      const use = document.createElement("label");
      const box = document.createElement("input");
      box.type = "checkbox";
      box.checked = p.use;
      box.onchange = () => { p.use = box.checked; render(); };
      use.append(box, " " + W.use);
      const up = document.createElement("button");
      up.className = "pm-up";
      up.textContent = "↑";
      up.title = up.ariaLabel = W.up;
      up.disabled = at === 0;
      up.onclick = () => { [shown[at - 1], shown[at]] = [shown[at], shown[at - 1]];
                           moved = true; render(); };
      const down = document.createElement("button");
      down.className = "pm-down";
      down.textContent = "↓";
      down.title = down.ariaLabel = W.down;
      down.disabled = at === shown.length - 1;
      down.onclick = () => { [shown[at + 1], shown[at]] = [shown[at], shown[at + 1]];
                             moved = true; render(); };
      li.append(n, c, text, use, up, down);
      list.appendChild(li);
    });
    q(".pm-warned").hidden = !shown.some((p) => p.warned && p.use);
    const used = shown.filter((p) => p.use).length;
    q(".pm-note").textContent = used > PUZZLES ? W.only40
                                : used > 0 && used < PUZZLES ? W.own(used) : "";
    q(".pm-skipped").textContent = "";
    for (const s of (session ? session.skipped : [])) {
      const d = document.createElement("div");
      d.textContent = W.skipped(s.name, s.reason, s.size);
      q(".pm-skipped").appendChild(d);
    }
  }

  // Files from the picker or a drop, one after another (one decoded at a time).
  function addFiles(files) {
    files = Array.from(files);
    if (!files.length) return;
    working = working.then(async () => {
      lostReason = "";
      try {
        if (!session) await begin();
        progress.hidden = false;
        files = take(files);
        const asked = files.map(addCall);
        for (let i = 0; i < files.length; i++) {
          progress.value = i / files.length;
          status.textContent = W.reading(i + 1, files.length, files[i].name);
          const pic = await addFile(files[i], asked[i]);
          made = false;
          if (pic && moved) shown.push(pic);
        }
        if (!moved) shown = await easeOrder();
        progress.value = 1;
        status.textContent = W.read(session.pictures.length);
      } catch (e) {
        status.textContent = W.failed + (lostReason ? lostReason + ". " + W.lost : e.message);
      }
      progress.hidden = true;
      render();
    });
  }

  q(".pm-pick").onclick = () => q(".pm-file").click();
  q(".pm-file").onchange = (e) => { addFiles(e.target.files); e.target.value = ""; };
  panel.addEventListener("dragover", (e) => {
    e.preventDefault();
    panel.classList.add("dropping");
  });
  panel.addEventListener("dragleave", () => panel.classList.remove("dropping"));
  panel.addEventListener("drop", (e) => {
    e.preventDefault();
    panel.classList.remove("dropping");
    addFiles(e.dataTransfer.files);
  });
  q(".pm-close").onclick = closePanel;
  q(".pm-warned").onclick = () => {
    for (const p of shown) if (p.warned) p.use = false;
    render();
  };
  // The panel's keys are its own, not the game's; Tab goes round its own controls.
  panel.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.key === "Escape") closePanel();
    if (e.key !== "Tab") return;
    const controls = Array.from(panel.querySelectorAll("button, input, a[href]")).filter(
      (c) => !c.disabled && c.tabIndex >= 0 && c.getClientRects().length > 0);
    if (!controls.length) return;
    const first = controls[0], last = controls[controls.length - 1];
    if (e.shiftKey ? document.activeElement === first : document.activeElement === last) {
      e.preventDefault();
      (e.shiftKey ? last : first).focus();
    }
  });
  panel.addEventListener("keyup", (e) => e.stopPropagation());
  q(".pm-make").onclick = () => {
    working = working.then(async () => {
      if (!session || !shown.some((p) => p.use)) {
        status.textContent = W.none;
        return;
      }
      status.textContent = W.making;
      try {
        const bundle = await finishSession(shown);
        const title = q(".pm-title").value.trim() || W.defaultName;
        made = true;
        const link = q(".pm-download");
        if (link.href) URL.revokeObjectURL(link.href);
        link.href = URL.createObjectURL(new Blob([bundle], { type: "application/octet-stream" }));
        link.download = title.replace(/[\\/:*?"<>|\x00-\x1f]/g, "_") + ".qpack";
        link.textContent = W.download;
        link.hidden = false;
        if (window.quadrelloPacks && window.quadrelloPacks.add) {
          const r = await window.quadrelloPacks.add(title, bundle);
          status.textContent = r && r.ok === false ? W.failed + (r.reason || r.error)
                                                   : W.stored(title);
        } else {
          status.textContent = W.stored(title);
        }
      } catch (e) {
        status.textContent = W.failed + e.message + (session ? "" : ". " + W.lost);
      }
    });
  };
  // For the tests: the panel's state.
  panel.state = () => ({ order: shown.map((p) => ({ name: p.name, use: p.use, warned: p.warned,
                                                   ease: p.ease, alike: p.alike })),
                         skipped: session ? session.skipped.slice() : [],
                         status: status.textContent, busy: isBusy() });
})();
