// The page around the programs in the browser: the folder the programs' files live in (kept in
// the browser's IndexedDB, one record a file, shared by the game's and the editor's pages), the
// picture on the canvas, the PC speaker on Web Audio, the start notice and the page's own
// controls. The web host (web_host.cpp) reaches it through the TB object; the program's module
// (tblast.js or pixsmith.js) is loaded after this script and picks up Module from here.
'use strict';

const TB = (() => {
  const FOLDER = '/tb';
  const UPLOAD = 'UPLOAD.$$$';
  // The game's options and best times, named by the build from datafiles/settings.h and
  // datafiles/highscores.h.
  const SETTINGS_FILE = '@TB_SETTINGS_FILE@';
  const HIGH_SCORE_FILE = '@TB_HIGH_SCORE_FILE@';
  const body = document.body;
  const title = body.dataset.title;
  const $ = (id) => document.getElementById(id);

  // Messages of the page's own, in the bar below the picture.
  let statusTimer = 0;
  function say(text, long) {
    const status = $('status');
    status.textContent = text;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => { status.textContent = ''; }, long ? 20000 : 8000);
  }

  function download(bytes, name, type) {
    const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], {type}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // ---- Files: the folder FOLDER of the programs, each file one record of IndexedDB ----------
  // Stored one file at a time as a program closes it, and passed to the other open pages, so a
  // tile set saved in the editor is there for the game at once; nothing is ever deleted.
  const files = {
    db: null,
    channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel('tumbleblast-files') : null,

    open() {
      return new Promise((resolve, reject) => {
        if (typeof indexedDB === 'undefined') return reject(new Error('no IndexedDB'));
        const request = indexedDB.open('tumbleblast', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    },

    // Fills the folder from the browser's storage, before the program starts.
    async load() {
      FS.mkdir(FOLDER);
      FS.chdir(FOLDER);
      try {
        this.db = await this.open();
        const records = await new Promise((resolve, reject) => {
          const out = [];
          const request = this.db.transaction('files').objectStore('files').openCursor();
          request.onsuccess = () => {
            const cursor = request.result;
            if (!cursor) return resolve(out);
            out.push([cursor.key, cursor.value]);
            cursor.continue();
          };
          request.onerror = () => reject(request.error);
        });
        for (const [name, bytes] of records) FS.writeFile(FOLDER + '/' + name, bytes);
      } catch (e) {
        this.db = null;
      }
      this.takeKeptOnLeaving();
      if (!this.db) {
        say('This browser does not keep files for this page: scores, options and tile sets last ' +
            'until the page is closed.', true);
      }
      if (this.channel) {
        this.channel.onmessage = (event) => {
          const {name, bytes} = event.data || {};
          if (typeof name === 'string' && bytes instanceof Uint8Array) FS.writeFile(FOLDER + '/' + name, bytes);
        };
      }
    },

    // Files written as the page went away: IndexedDB may not finish a write begun then, so they
    // are kept in localStorage too (at once), and go to the folder on the next visit.
    KEPT: 'tumbleblast-kept:',
    leaving: false,
    keepOnLeaving(name, bytes) {
      try {
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        localStorage.setItem(this.KEPT + name, btoa(text));
      } catch (e) {
        // No localStorage: IndexedDB's write may still land.
      }
    },
    takeKeptOnLeaving() {
      let names = [];
      try {
        names = Object.keys(localStorage).filter((k) => k.startsWith(this.KEPT));
      } catch (e) {
        return;
      }
      for (const key of names) {
        const name = key.slice(this.KEPT.length);
        const text = atob(localStorage.getItem(key) || '');
        FS.writeFile(FOLDER + '/' + name, Uint8Array.from(text, (c) => c.charCodeAt(0)));
        this.store(name);
        localStorage.removeItem(key);
      }
    },

    // Keeps the file name of the folder in the browser and hands it to the other pages.
    store(name) {
      let bytes;
      try {
        bytes = FS.readFile(name);  // relative to the folder, which is the current one
      } catch (e) {
        say('The browser did not keep ' + name + ': ' + e, true);
        return;
      }
      if (this.leaving) this.keepOnLeaving(name, bytes);
      if (this.channel) this.channel.postMessage({name, bytes});
      if (!this.db) return;
      try {
        const transaction = this.db.transaction('files', 'readwrite');
        transaction.objectStore('files').put(bytes, name);
        transaction.onerror = () => say('The browser did not keep ' + name + ': ' + transaction.error, true);
      } catch (e) {
        say('The browser did not keep ' + name + ': ' + e, true);
      }
    },

    names() {
      return FS.readdir(FOLDER).filter((n) => FS.isFile(FS.stat(FOLDER + '/' + n).mode)).sort();
    },
    has(name) { return this.names().includes(name); },
    read(name) { return FS.readFile(FOLDER + '/' + name); },
  };

  // ---- What the page remembers beside the folder (the browser's local storage) -----------
  // The sound switch, and the options of a game that was running when its tab closed.
  const MUTED = 'tumbleblast-muted';
  const SESSION_OPTIONS = 'tumbleblast-session-options';
  const remembered = {
    get(name) {
      try {
        return localStorage.getItem(name);
      } catch (e) {
        return null;
      }
    },
    set(name, value) {
      try {
        if (value === null) localStorage.removeItem(name);
        else localStorage.setItem(name, value);
      } catch (e) {
        // a browser that keeps nothing: the page forgets, as it would on a first visit
      }
    },
  };
  const bytesToText = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
  const textToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 255);

  // ---- Pictures through the browser's own codecs ------------------------------------------
  const picture = {
    encode(rgba, width, height) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset,
                                                                               rgba.length), width, height), 0, 0);
      return new Promise((resolve, reject) =>
        canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no PNG'))), 'image/png'));
    },
    // The picture's pixels exactly as the file holds them: no colour management, no blending.
    async decode(bytes) {
      const bitmap = await createImageBitmap(new Blob([bytes]),
                                             {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      const canvas = document.createElement('canvas');
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      return {width: bitmap.width, height: bitmap.height, rgba: new Uint8Array(data.buffer)};
    },
  };

  // ---- The picture on the canvas ----------------------------------------------------------
  // The canvas is exactly as large as it is shown, in device pixels: the program's host scales
  // the picture onto it as the window does (sharp: whole-number enlargement, then only the seams
  // blended to the size) and hands over the bytes of what changed, so the browser neither copies
  // a larger bitmap nor resamples it. The canvas is shown in the largest 4:3 area of the screen
  // element, so every picture row has the same height, as in the window.
  const view = {
    source: {width: 0, height: 0},  // the program's picture's size
    shots: 0,
    area: null,  // where the picture is in the screen element, in CSS pixels
    placed: null,  // the canvas as place() left it
    context: null,

    // The picture point (0 to 319, 0 to 199 on the graphics screen) of a point of the screen
    // element, or null before the first picture.
    pictureAt(x, y) {
      if (!this.area || !this.area.w || !this.area.h) return null;
      return {x: Math.floor((x - this.area.x) / this.area.w * 320), y: Math.floor((y - this.area.y) / this.area.h * 200)};
    },
    // The screen element's point at the middle of picture pixel (x, y).
    screenAt(x, y) {
      return {x: this.area.x + (x + 0.5) * this.area.w / 320, y: this.area.y + (y + 0.5) * this.area.h / 200};
    },

    wantFrame() {
      requestAnimationFrame(() => Module._tb_web_present());
    },

    // The canvas's size for a picture of width x height, as width * 65536 + height: placed
    // afresh only when the picture's size or the screen element changed (draw), so a picture
    // changed in a small rectangle (the cursor's ten a second in a game) costs no layout.
    fit(width, height) {
      this.source = {width, height};
      if (!this.placed || this.placed.width !== width || this.placed.height !== height) this.place();
      return this.placed.canvasWidth * 65536 + this.placed.canvasHeight;
    },

    // The canvas's bytes (width x height), of which only columns left to right - 1 of rows top
    // to bottom - 1 changed since the last ones.
    present(rgba, width, height, top = 0, bottom = height, left = 0, right = width) {
      if (!times.firstPicture) times.firstPicture = performance.now();
      const canvas = $('picture');
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        [left, top, right, bottom] = [0, 0, width, height];
      }
      this.context.putImageData(
        new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height), 0, 0,
        left, top, right - left, bottom - top);
    },

    // The screen element changed its size: the canvas is placed and the picture scaled afresh.
    draw() {
      if (!runtimeReady || !this.source.width) return;  // nothing shown yet
      this.placed = null;
      if (typeof Module._tb_web_redraw === 'function') Module._tb_web_redraw();
    },

    // Sizes and places the canvas for the screen element and the picture.
    place() {
      const screen = $('screen');
      const canvas = $('picture');
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(1, Math.round(screen.clientWidth * ratio));
      const height = Math.max(1, Math.round(screen.clientHeight * ratio));
      const at = Module._tb_web_layout(width, height, this.source.width, this.source.height) >> 2;
      const [x, y, w, h] = HEAP32.subarray(at, at + 4);
      const canvasWidth = Math.max(1, w), canvasHeight = Math.max(1, h);
      if (canvas.width !== canvasWidth || canvas.height !== canvasHeight) {
        canvas.width = canvasWidth;
        canvas.height = canvasHeight;
      }
      this.area = {x: x / ratio, y: y / ratio, w: w / ratio, h: h / ratio};
      const style = [x / ratio + 'px', y / ratio + 'px', w / ratio + 'px', h / ratio + 'px'];
      if (!this.style || this.style.join() !== style.join()) {
        [canvas.style.left, canvas.style.top, canvas.style.width, canvas.style.height] = style;
        this.style = style;
      }
      // Desynchronized: the canvas reaches the screen without a frame of the whole page, which
      // halves what the browser spends on a picture.
      if (!this.context) this.context = canvas.getContext('2d', {desynchronized: true});
      this.placed = {width: this.source.width, height: this.source.height, canvasWidth, canvasHeight};
    },

    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else if ($('screen').requestFullscreen) $('screen').requestFullscreen().catch(() => {});
    },

    shot(rgba, width, height) {
      const name = 'SHOT' + String(++this.shots).padStart(4, '0') + '.PNG';
      picture.encode(rgba, width, height).then((blob) => download(blob, name), () => say('No picture: ' + name));
    },
  };

  // ---- The PC speaker on Web Audio --------------------------------------------------------
  // As the window plays it: a square wave at a quarter of full scale, through a one-pole
  // low-pass near 4.5 kHz and a one-pole high-pass near 120 Hz (the same filters, as IIR
  // filters), heard LATENCY after its time on the host's clock. The wave is the square's own
  // Fourier series, which the browser band-limits; one oscillator keeps its phase from tone to
  // tone and a gain gate switches it.
  const LATENCY = 0.05;
  const LEVEL = 0.25;
  const REST = 2;  // seconds of silence after which the audio context is suspended

  // The speaker's nodes on context: the oscillator, its gate and the filters' output.
  function speakerGraph(context) {
    const harmonics = 2048;
    const real = new Float32Array(harmonics);
    const imag = new Float32Array(harmonics);
    for (let k = 1; k < harmonics; k += 2) imag[k] = 4 / (Math.PI * k);
    const oscillator = context.createOscillator();
    oscillator.setPeriodicWave(context.createPeriodicWave(real, imag, {disableNormalization: true}));
    const gate = context.createGain();
    gate.gain.value = 0;
    const dt = 1 / context.sampleRate;
    const rcLow = 1 / (2 * Math.PI * 4500);
    const rcHigh = 1 / (2 * Math.PI * 120);
    const lowGain = dt / (rcLow + dt);
    const highGain = rcHigh / (rcHigh + dt);
    const low = context.createIIRFilter([lowGain], [1, lowGain - 1]);
    const high = context.createIIRFilter([highGain, -highGain], [1, -highGain]);
    oscillator.connect(gate).connect(low).connect(high);
    oscillator.start();
    return {oscillator, gate, output: high};
  }

  // A tone of hertz (0 silence) from context time from to to: whatever was planned from then
  // on gives way to it.
  function scheduleTone(speaker, from, to, hertz) {
    speaker.gate.gain.cancelScheduledValues(from);
    speaker.oscillator.frequency.cancelScheduledValues(from);
    if (hertz > 0) speaker.oscillator.frequency.setValueAtTime(hertz, from);
    speaker.gate.gain.setValueAtTime(hertz > 0 ? LEVEL : 0, from);
    speaker.gate.gain.setValueAtTime(0, to);
  }
  const audio = {
    context: null,
    oscillator: null,
    gate: null,
    master: null,
    offset: null,  // context time minus host time, plus LATENCY
    lastHostEnd: -Infinity,
    lastContextEnd: 0,
    muted: false,
    trace: null,  // an array to note every tone in (the benchmarks)
    resting: false,  // suspended here for the silence, not by the browser
    held: null,      // calls that wait for the context to run again
    restTimer: 0,

    start() {
      if (this.context) {
        if (this.context.state === 'suspended' && !this.resting) this.context.resume().catch(() => {});
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        const context = new Context({latencyHint: 'interactive'});
        const speaker = speakerGraph(context);
        const master = context.createGain();
        master.gain.value = this.muted ? 0 : 1;
        speaker.output.connect(master).connect(context.destination);
        Object.assign(this, {context, oscillator: speaker.oscillator, gate: speaker.gate, master});
        this.awake();
      } catch (e) {
        this.context = null;
      }
    },

    // Silence costs nothing: REST seconds after the speaker fell silent the context is
    // suspended (its clock stands still), and the next tone or stop resumes it. What comes
    // until it runs again is held, and then scheduled on its running clock: a tone still sounds
    // LATENCY after its time when the resume took less than that. again: the call to make once
    // the context runs; true when it may go on at once.
    awake(again) {
      const context = this.context;
      if (this.held) {
        this.held.push(again);
        return false;
      }
      if (this.resting) {
        this.resting = false;
        this.held = [again];
        context.resume().catch(() => {}).then(() => {
          const held = this.held;
          this.held = null;
          for (const call of held) call();
        });
        return false;
      }
      clearTimeout(this.restTimer);
      const rest = () => {
        if (context.state !== 'running' || this.held) return;
        const left = this.lastContextEnd + REST - context.currentTime;
        if (left > 0) return void (this.restTimer = setTimeout(rest, left * 1000));
        this.resting = true;
        context.suspend().catch(() => {});
      };
      this.restTimer = setTimeout(rest, (Math.max(0, this.lastContextEnd - context.currentTime) + REST) * 1000);
      return true;
    },

    sampleRate() { return this.context ? this.context.sampleRate : 0; },

    // The context time for host time t; the offset follows the two clocks slowly and jumps
    // only when they have drifted apart (a stall, a tab that slept).
    contextTime(t) {
      const offset = this.context.currentTime - performance.now() / 1000 + LATENCY;
      if (this.offset === null || Math.abs(offset - this.offset) > 0.03) this.offset = offset;
      else this.offset += (offset - this.offset) * 0.02;
      return t + this.offset;
    },

    // A tone of hertz (0 silence) from start to end on the host's clock; a tone that joins the
    // last one joins it on the context's clock too.
    play(start, end, hertz) {
      if (!this.context || !this.awake(() => this.play(start, end, hertz))) return;
      const from = start === this.lastHostEnd ? this.lastContextEnd : this.contextTime(start);
      const to = from + (end - start);
      scheduleTone(this, from, to, hertz);
      this.lastHostEnd = end;
      this.lastContextEnd = to;
      if (this.trace) {
        this.trace.push([performance.now() / 1000, start, end, hertz, from, to, this.context.currentTime,
                         this.context.state]);
      }
    },

    stop(t) {
      if (!this.context) return;
      if (this.resting) {
        this.lastHostEnd = -Infinity;  // silent already: only the next tone no longer joins the last
        return;
      }
      if (!this.awake(() => this.stop(t))) return;
      const at = this.contextTime(t);
      this.gate.gain.cancelScheduledValues(at);
      this.oscillator.frequency.cancelScheduledValues(at);
      this.gate.gain.setValueAtTime(0, at);
      this.lastHostEnd = -Infinity;
    },

    // The samples the speaker makes of tones [start, end, hertz] (seconds from 0), rendered
    // offline at rate: for comparing the page's sound with the window's.
    render(tones, rate) {
      const end = tones.reduce((last, t) => Math.max(last, t[1]), 0) + 0.1;
      const context = new OfflineAudioContext(1, Math.ceil(end * rate), rate);
      const speaker = speakerGraph(context);
      speaker.output.connect(context.destination);
      for (const [from, to, hertz] of tones) scheduleTone(speaker, from, to, hertz);
      return context.startRendering().then((buffer) => buffer.getChannelData(0));
    },

    toggleMute() {
      this.setMuted(!this.muted);
      remembered.set(MUTED, this.muted ? '1' : null);
    },

    setMuted(muted) {
      this.muted = muted;
      if (this.master) this.master.gain.value = this.muted ? 0 : 1;
      $('mute').textContent = this.muted ? 'Sound off' : 'Sound on';
      $('mute').setAttribute('aria-pressed', String(this.muted));
    },
  };

  // ---- The program's life in the page -----------------------------------------------------
  let runtimeReady = false;
  let started = false;
  // Milliseconds since the page's start: the start notice shown (the program loaded, its
  // files read), the player's start, the first picture after it.
  const times = {ready: 0, started: 0, firstPicture: 0};
  const page = {
    // The first start needs the player's gesture (browsers start sound only then), and that
    // key or click goes no further; a start again needs the button.
    waitForStart(ended, status) {
      const notice = $('notice');
      return new Promise((resolve) => {
        const go = () => {
          notice.hidden = true;
          started = true;
          setTimeout(resolve, 0);  // once the event that started it is over
        };
        if (!ended) {
          times.ready = performance.now();
          notice.replaceChildren('Click or press a key to start');
          notice.className = 'start';
          notice.hidden = false;
          // A touch counts once the finger is lifted: only then may a page start sound.
          const events = ['keydown', 'pointerup', 'click'];
          const begin = () => {
            for (const type of events) window.removeEventListener(type, onEvent, true);
            times.started = performance.now();
            audio.start();
            go();
          };
          const onEvent = (event) => {
            if (event.type === 'keydown' && ['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) return;
            // The notice's own buttons, and the page's controls, do what they say.
            if (event.target instanceof Element && event.target.closest('button, input, a, dialog, #bar, #keys')) return;
            if (event.type !== 'keydown' && !(event.target instanceof Element && event.target.closest('#screen'))) return;
            event.preventDefault();
            event.stopImmediatePropagation();
            begin();
          };
          for (const type of events) window.addEventListener(type, onEvent, true);
          session.offerRestore(notice, begin);
          return;
        }
        started = false;
        keys.draw();
        notice.replaceChildren();
        notice.className = 'ended';
        const text = document.createElement('span');
        text.textContent = status === 0 ? title + ' has ended.' : title + ' stopped.';
        const again = document.createElement('button');
        again.id = 'again';
        again.textContent = 'Start again';
        again.onclick = () => {
          again.blur();
          audio.start();
          go();
        };
        notice.append(text, again);
        notice.hidden = false;
        again.focus({preventScroll: true});  // Enter starts again; Tab goes on to the page's bar
      });
    },

    running() {
      $('screen').focus({preventScroll: true});
      keys.draw();
    },

    // ?clock=HH:MM:SS[.hh]: a time of day that stands still, for tests; -1 for the real clock.
    fixedClock() {
      const text = new URLSearchParams(location.search).get('clock');
      const m = /^(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{1,2}))?$/.exec(text || '');
      if (!m || +m[1] > 23 || +m[2] > 59 || +m[3] > 59) return -1;
      return ((+m[1] * 60 + +m[2]) * 60 + +m[3]) * 100 + (m[4] ? +m[4].padEnd(2, '0') : 0);
    },
  };

  // ---- The options of the last visit ------------------------------------------------------
  // Browser players close the tab rather than choose Quit, whose question alone saves the
  // options. So when the tab goes, the game's options as its menus left them are kept apart
  // from TBLAST.DAT, and the next visit's start notice offers them back.
  const session = {
    keep() {
      if (body.dataset.program !== 'tblast' || !runtimeReady) return;
      const path = started ? call('tb_web_session_options') : '';
      let options = null;
      try {
        if (path) options = bytesToText(FS.readFile(path));
        if (options !== null && files.has(SETTINGS_FILE) && bytesToText(files.read(SETTINGS_FILE)) === options) options = null;
      } catch (e) {
        options = null;
      }
      // A game that ended by Quit, or whose options are saved, leaves nothing to offer.
      remembered.set(SESSION_OPTIONS, options);
    },

    // Adds the offer to the start notice when the last visit left options unsaved; an answer
    // starts the game (start) as the notice's own click would.
    offerRestore(notice, start) {
      if (body.dataset.program !== 'tblast') return;
      const options = remembered.get(SESSION_OPTIONS);
      if (options === null) return;
      if (files.has(SETTINGS_FILE) && bytesToText(files.read(SETTINGS_FILE)) === options) {
        remembered.set(SESSION_OPTIONS, null);
        return;
      }
      const line = document.createElement('div');
      line.className = 'restore';
      const question = document.createElement('span');
      question.textContent = 'Restore the options of your last visit?';
      const answer = (restore) => {
        remembered.set(SESSION_OPTIONS, null);
        if (restore) {
          const problem = upload(textToBytes(options), SETTINGS_FILE);
          if (problem) say('The options of the last visit could not be restored: ' + problem, true);
        }
        start();
      };
      const yes = document.createElement('button');
      yes.id = 'restore-yes';
      yes.textContent = 'Restore';
      yes.onclick = () => answer(true);
      const no = document.createElement('button');
      no.id = 'restore-no';
      no.textContent = 'No';
      no.onclick = () => answer(false);
      line.append(question, yes, no);
      notice.append(line);
    },
  };

  // Keys go to the program while it runs and none of the page's controls or dialogs has them.
  function keysForProgram() {
    if (!started || document.querySelector('dialog[open]')) return false;
    const active = document.activeElement;
    return !active || !active.closest('button, input, select, textarea, a, dialog');
  }

  // ---- The keys a screen takes, on buttons, and a text field for a typed line -------------
  // The program says which keys its screen takes (KeyOffer); on a touch screen a row under the
  // picture offers them, each button sending its key as if typed, and a typed line gets a text
  // field, so that the phone's own keyboard opens. [label, key name (keyByName), title]
  const KEY_SETS = {
    none: [],
    any: [['Next', 'enter', 'Any key']],
    menu: [['\u2191', 'up', 'Up'], ['\u2193', 'down', 'Down'], ['Enter', 'enter', 'Enter']],
    options: [['\u2191', 'up', 'Up'], ['\u2193', 'down', 'Down'], ['\u2190', 'left', 'Left'],
              ['\u2192', 'right', 'Right'], ['Enter', 'enter', 'Enter']],
    yesno: [['Y', 'Y', 'Yes'], ['N', 'N', 'No']],
    de: [['D', 'D', 'Default'], ['E', 'E', 'External file']],
    game: [['Esc', 'esc', 'Give up'], ['T', 'T', 'Tag'], ['M', 'M', 'Continuous mode'], ['\u2190', 'left', 'Left'],
           ['\u2191', 'up', 'Up'], ['\u2193', 'down', 'Down'], ['\u2192', 'right', 'Right'],
           ['Enter', 'enter', 'Uncover']],
    line: [['\u232b', 'backspace', 'Backspace'], ['Enter', 'enter', 'Enter']],
    editor: [['\u2190', 'left', 'Left'], ['\u2191', 'up', 'Up'], ['\u2193', 'down', 'Down'],
             ['\u2192', 'right', 'Right'], ['Paint', 'enter', 'Enter: paint'], ['C', 'C', 'Colour'],
             ['Z', 'Z', 'Colour down'], ['X', 'X', 'Colour up'], ['U', 'U', 'Tile'], ['L', 'L', 'Load'],
             ['S', 'S', 'Save'], ['Q', 'Q', 'Quit'], ['Undo', 'ctrl-z', 'Ctrl+Z'], ['Redo', 'ctrl-y', 'Ctrl+Y'],
             ['Copy', 'ctrl-c', 'Ctrl+C'], ['Paste', 'ctrl-v', 'Ctrl+V'], ['Fill', 'ctrl-f', 'Ctrl+F'],
             ['Pick', 'ctrl-k', 'Ctrl+K'], ['F1', 'f1', 'Help'], ['F5', 'f5', 'Mirror left onto right'],
             ['F6', 'f6', 'Mirror top onto bottom'], ['F7', 'f7', 'Turn over left to right'],
             ['F8', 'f8', 'Turn over top to bottom'], ['PgUp', 'pgup', 'Colour up 24'],
             ['PgDn', 'pgdn', 'Colour down 24']],
  };
  const keys = {
    offered: 'none',
    touch: typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches,
    lineText: '',

    // The program's screen takes other keys (web_host.cpp).
    offer(name) {
      this.offered = KEY_SETS[name] ? name : 'none';
      aim.clear();
      this.draw();
    },

    // Shows the row for a touch screen (once a finger has been seen, or on a phone).
    useTouch() {
      if (this.touch) return;
      this.touch = true;
      this.draw();
    },

    draw() {
      const row = $('keys');
      if (!row) return;
      const buttons = $('key-buttons');
      buttons.replaceChildren();
      const shown = this.touch && started;
      row.hidden = !shown;
      document.body.classList.toggle('touch', this.touch);
      const set = shown ? KEY_SETS[this.offered] : [];
      for (const [label, name, what] of set) {
        const button = document.createElement('button');
        button.textContent = label;
        button.title = what;
        button.dataset.key = name;
        // The button never takes the focus: the text field keeps the phone's keyboard open.
        button.addEventListener('pointerdown', (event) => event.preventDefault());
        button.addEventListener('click', () => this.send(name));
        buttons.append(button);
      }
      if (this.offered === 'game') buttons.append(aim.button());
      const line = $('line');
      const typing = shown && this.offered === 'line';
      line.hidden = !typing;
      if (typing) {
        line.value = '';
        this.lineText = '';
        line.focus({preventScroll: true});
      } else if (document.activeElement === line) {
        line.blur();
        page.running();
      }
      view.draw();  // the row takes room from the picture
    },

    send(name) {
      audio.start();
      if (runtimeReady && started) call('tb_web_key', name);
    },

    // What the text field holds now, passed on as the keys that make it from what it held.
    lineInput() {
      const line = $('line');
      const text = line.value.replace(/[^\x20-\x7e]/g, '');
      let same = 0;
      while (same < text.length && same < this.lineText.length && text[same] === this.lineText[same]) ++same;
      for (let i = this.lineText.length; i > same; --i) this.send('backspace');
      if (text.length > same) call('tb_web_type', text.slice(same));
      this.lineText = text;
    },

    lineKey(event) {
      if (event.key === 'Enter') {
        event.preventDefault();
        this.lineInput();
        this.send('enter');
        $('line').value = '';
        this.lineText = '';
      } else if (event.key === 'Backspace' && !$('line').value) {
        this.send('backspace');  // an empty field changes nothing, so no input event says it
      } else if (event.key === 'Escape') {
        this.send('esc');
      }
    },

    wire() {
      const line = $('line');
      if (!line) return;
      // While a line is typed the field keeps the focus, so that the phone's keyboard stays.
      $('screen').addEventListener('focus', () => {
        if (this.touch && started && this.offered === 'line') line.focus({preventScroll: true});
      });
      line.addEventListener('input', () => this.lineInput());
      line.addEventListener('keydown', (event) => this.lineKey(event));
    },
  };

  // ---- The aim of a finger in a game -----------------------------------------------------
  // A square is a small target for a finger, and a miss-tap that uncovers a mine loses the
  // game. So on a touch screen a tap on the board first only marks the square, ringed above the
  // picture; a second tap on the ring (wider than the square) acts on it as a click would. A
  // tap elsewhere moves the mark. The "Aim" key turns this off for one-tap play.
  const aim = {
    on: remembered.get('tumbleblast-aim') !== 'off',
    square: null,  // the marked square's picture pixel at its top left

    button() {
      const button = document.createElement('button');
      button.id = 'aim-switch';
      button.textContent = this.on ? 'Aim: 2 taps' : 'Aim: 1 tap';
      button.title = 'A first tap marks a square, a second on the mark uncovers it';
      button.setAttribute('aria-pressed', String(this.on));
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        this.on = !this.on;
        remembered.set('tumbleblast-aim', this.on ? null : 'off');
        this.clear();
        keys.draw();
      });
      return button;
    },

    // The board's squares: 10 × 10 pixels from (10, 10), at most 30 × 15 of them.
    onBoard(p) { return p && p.x >= 10 && p.x < 310 && p.y >= 10 && p.y < 160; },

    // Where a tap at screen point (x, y) acts: a picture point, or null when it only marks.
    tap(x, y) {
      const p = view.pictureAt(x, y);
      if (!this.on || keys.offered !== 'game' || !this.onBoard(p)) return p;
      if (this.square && this.near(x, y)) {
        const at = {x: this.square.x + 5, y: this.square.y + 5};
        this.clear();
        return at;
      }
      this.mark({x: Math.floor(p.x / 10) * 10, y: Math.floor(p.y / 10) * 10});
      return null;
    },

    // Where a long press acts: on the mark when it is near it.
    press(x, y) {
      if (this.square && this.near(x, y)) {
        const at = {x: this.square.x + 5, y: this.square.y + 5};
        this.clear();
        return at;
      }
      this.clear();
      return view.pictureAt(x, y);
    },

    ring() {
      const a = view.screenAt(this.square.x - 0.5, this.square.y - 0.5);
      const b = view.screenAt(this.square.x + 9.5, this.square.y + 9.5);
      // At least 48 CSS pixels across, a finger's width, and a square more than the square.
      const grow = Math.max((48 - (b.x - a.x)) / 2, (b.x - a.x) / 2);
      return {left: a.x - grow, top: a.y - grow, right: b.x + grow, bottom: b.y + grow};
    },

    near(x, y) {
      const r = this.ring();
      return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    },

    mark(square) {
      this.square = square;
      const r = this.ring();
      const ring = $('aim');
      ring.style.left = r.left + 'px';
      ring.style.top = r.top + 'px';
      ring.style.width = r.right - r.left + 'px';
      ring.style.height = r.bottom - r.top + 'px';
      ring.hidden = false;
    },

    clear() {
      this.square = null;
      const ring = $('aim');
      if (ring) ring.hidden = true;
    },
  };

  // ---- Fingers on the picture ------------------------------------------------------------
  // A tap is a left click; a long press (LONG_PRESS ms without moving) a right click, with a
  // short buzz; a finger that moves more than SLOP CSS pixels first is a drag of the left
  // button (painting in the editor). One finger at a time; a cancelled touch ends its drag
  // where it last was.
  const LONG_PRESS = 400;
  const SLOP = 8;
  const finger = {
    id: null,
    startX: 0,
    startY: 0,
    x: 0,
    y: 0,
    mode: '',  // 'pending', 'drag' or 'long'
    timer: 0,

    down(event, x, y) {
      if (this.id !== null) return;
      this.id = event.pointerId;
      this.startX = this.x = x;
      this.startY = this.y = y;
      this.mode = 'pending';
      this.timer = setTimeout(() => this.longPress(), LONG_PRESS);
    },

    longPress() {
      if (this.mode !== 'pending') return;
      this.mode = 'long';
      if (navigator.vibrate) navigator.vibrate(30);
      const p = aim.press(this.startX, this.startY);
      if (p) clickAt(2, p);
    },

    move(event, x, y) {
      if (event.pointerId !== this.id) return;
      this.x = x;
      this.y = y;
      if (this.mode === 'pending' && Math.hypot(x - this.startX, y - this.startY) > SLOP) {
        clearTimeout(this.timer);
        this.mode = 'drag';
        aim.clear();
        sendPicture(0, 0, view.pictureAt(this.startX, this.startY));
      }
      if (this.mode === 'drag') sendPicture(2, 0, view.pictureAt(x, y));
    },

    up(event, x, y) {
      if (event.pointerId !== this.id) return;
      clearTimeout(this.timer);
      if (this.mode === 'pending') {
        const p = aim.tap(x, y);
        if (p) clickAt(0, p);
      } else if (this.mode === 'drag') {
        sendPicture(1, 0, view.pictureAt(x, y));
      }
      this.id = null;
      this.mode = '';
    },

    cancel(event) {
      if (event.pointerId !== this.id) return;
      clearTimeout(this.timer);
      if (this.mode === 'drag') sendPicture(1, 0, view.pictureAt(this.x, this.y));
      this.id = null;
      this.mode = '';
    },
  };

  // A mouse event at picture point p (kind: 0 press, 1 release, 2 motion; button 0 or 2).
  function sendPicture(kind, button, p) {
    if (!p || !started || !runtimeReady) return;
    const s = view.screenAt(p.x, p.y);
    const screen = $('screen');
    const ratio = window.devicePixelRatio || 1;
    Module._tb_web_mouse(kind, button, s.x, s.y, screen.clientWidth, screen.clientHeight,
                         Math.max(1, Math.round(screen.clientWidth * ratio)),
                         Math.max(1, Math.round(screen.clientHeight * ratio)), 0);
  }

  function clickAt(button, p) {
    sendPicture(0, button, p);
    sendPicture(1, button, p);
  }

  // ---- The page's own controls ------------------------------------------------------------
  // Calls one of the program's exports that answers with a text; numbers go as they are,
  // strings as UTF-8 copies. (Not ccall: with Asyncify it hands back a promise whenever the
  // program is asleep, which is always.)
  function call(name, ...args) {
    const copies = [];
    const values = args.map((a) => {
      if (typeof a !== 'string') return a;
      const size = lengthBytesUTF8(a) + 1;
      const at = _malloc(size);
      stringToUTF8(a, at, size);
      copies.push(at);
      return at;
    });
    try {
      const answer = Module['_' + name](...values);
      return typeof answer === 'number' && answer ? UTF8ToString(answer) : '';
    } finally {
      copies.forEach((at) => _free(at));
    }
  }

  const DOS_CHARACTERS = /[^A-Z0-9_\-!#$%&'()@^`{}~]/g;

  async function readFile(file) {
    if (file.size > 1 << 20) throw new Error(file.name + ' is larger than any file of the programs');
    return new Uint8Array(await file.arrayBuffer());
  }

  // A tile set's name: the picked file's name as a DOS name, edited by the player.
  function tileSetName(fileName) {
    const proposal = fileName.replace(/\.[^.]*$/, '').toUpperCase().replace(DOS_CHARACTERS, '').slice(0, 8);
    const answer = prompt('Name of the tile set in the game (up to 8 letters or digits):', proposal || 'TILES');
    if (answer === null) return null;
    const name = answer.trim().toUpperCase();
    if (!name || name.length > 8 || name.replace(DOS_CHARACTERS, '') !== name) {
      say('"' + answer + '" cannot be a tile set\'s name: up to 8 letters, digits or _ - ! # $ % & ( ) @ ^ ~');
      return null;
    }
    const file = name + '.GFX';
    if (files.has(file) && !confirm(file + ' is there already. Replace it?')) return null;
    return file;
  }

  function isPng(bytes) {
    return bytes.length >= 8 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
  }

  // Writes bytes as UPLOAD.$$$ and lets the program's code take it as name if it reads whole.
  function upload(bytes, name) {
    FS.writeFile(FOLDER + '/' + UPLOAD, bytes);
    return call('tb_web_accept_upload', name);
  }

  async function importTileSet(file) {
    try {
      const bytes = await readFile(file);
      const name = tileSetName(file.name);
      if (!name) return;
      let problem;
      if (isPng(bytes)) {
        // The size from the header first: a small file may declare a picture of gigabytes.
        const header = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
        const tooBig = bytes.length < 24 ? '' : call('tb_web_sheet_size', header.getUint32(16), header.getUint32(20),
                                                      file.name);
        if (tooBig) return say(tooBig, true);
        const sheet = await picture.decode(bytes);
        const at = _malloc(sheet.rgba.length);
        HEAPU8.set(sheet.rgba, at);
        problem = call('tb_web_import_sheet', at, sheet.width, sheet.height, file.name, name);
        _free(at);
      } else {
        problem = upload(bytes, name);
        if (problem) problem = file.name + ' is no tile set: ' + problem;
      }
      say(problem || name + ' is in the folder: choose ' + name.slice(0, -4) + ' under Change Graphics.', !!problem);
    } catch (e) {
      say(file.name + ': ' + e.message, true);
    }
  }

  function exportTileSet() {
    const names = files.names().filter((n) => /\.GFX$/i.test(n));
    const list = $('tile-sets');
    list.replaceChildren();
    if (!names.length) {
      say('No tile sets yet: save one in pixsmith or import one.');
      return;
    }
    for (const name of names) {
      const item = document.createElement('button');
      item.textContent = name;
      item.onclick = () => {
        download(files.read(name), name, 'application/octet-stream');
        $('export').close();
      };
      list.append(item);
    }
    $('export').showModal();
  }

  function downloadFile(name) {
    if (!files.has(name)) return say(name + ' is not there yet.');
    download(files.read(name), name, 'application/octet-stream');
  }

  async function uploadFile(file, name, restart) {
    try {
      const bytes = await readFile(file);
      if (restart && !confirm('The game starts again with the options of ' + file.name + '. Go on?')) return;
      const problem = upload(bytes, name);
      if (problem) return say(file.name + ' cannot be ' + name + ': ' + problem, true);
      say(file.name + ' is ' + name + ' now.');
      if (restart) Module._tb_web_restart();
    } catch (e) {
      say(file.name + ': ' + e.message, true);
    }
  }

  function reset() {
    if (!confirm('Reset the high scores and the options to the first ones? The game starts again.')) return;
    say(call('tb_web_reset'));
  }

  function wire() {
    const on = (id, action) => {
      const element = $(id);
      if (element) element.addEventListener('click', () => { element.blur(); action(); });
    };
    on('full-screen', () => view.toggleFullScreen());
    on('mute', () => audio.toggleMute());
    // Each file the page takes comes through a file input of its own in the page.
    const picker = (button, id, action) => {
      const input = $(id);
      if (!input) return;
      on(button, () => input.click());
      input.addEventListener('change', () => {
        const file = input.files[0];
        input.value = '';
        if (file) action(file);
      });
    };
    picker('import', 'import-file', importTileSet);
    on('export-button', exportTileSet);
    on('scores-down', () => downloadFile(HIGH_SCORE_FILE));
    picker('scores-up', 'scores-file', (file) => uploadFile(file, HIGH_SCORE_FILE, false));
    on('options-down', () => downloadFile(SETTINGS_FILE));
    picker('options-up', 'options-file', (file) => uploadFile(file, SETTINGS_FILE, true));
    on('reset', reset);
    on('export-close', () => $('export').close());
    // A context the browser held back starts on the next gesture; a touch is one only once
    // the finger is lifted.
    for (const event of ['pointerup', 'click', 'touchend', 'keydown']) {
      window.addEventListener(event, () => {
        if (started) audio.start();
      }, true);
    }
    keys.wire();
    // The mouse on the picture, as the window takes it: presses and releases of the left,
    // middle and right buttons, motion while one is held (also beyond the page), the wheel.
    const screen = $('screen');
    const pointer = (kind, button, event, wheel) => {
      if (!started || !runtimeReady) return;
      const box = screen.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      Module._tb_web_mouse(kind, button, event.clientX - box.left, event.clientY - box.top, screen.clientWidth,
                           screen.clientHeight, Math.max(1, Math.round(screen.clientWidth * ratio)),
                           Math.max(1, Math.round(screen.clientHeight * ratio)), wheel);
    };
    const isFinger = (event) => event.pointerType === 'touch' || event.pointerType === 'pen';
    const local = (event) => {
      const box = screen.getBoundingClientRect();
      return [event.clientX - box.left, event.clientY - box.top];
    };
    screen.addEventListener('pointerdown', (event) => {
      if (isFinger(event)) {
        keys.useTouch();
        // No mouse events after the touch: their press would take the focus from the text field.
        event.preventDefault();
      }
      if (!started || event.button < 0 || event.button > 2 || event.target.closest('button')) return;
      screen.setPointerCapture(event.pointerId);
      if (isFinger(event)) finger.down(event, ...local(event));
      else pointer(0, event.button, event, 0);
    });
    screen.addEventListener('pointerup', (event) => {
      if (isFinger(event)) finger.up(event, ...local(event));
      else if (event.button >= 0 && event.button <= 2) pointer(1, event.button, event, 0);
    });
    screen.addEventListener('pointermove', (event) => {
      if (isFinger(event)) {
        finger.move(event, ...local(event));
      } else if (event.button >= 0 && event.button <= 2) {
        // A second button pressed, or one let go while another stays held, comes as a move.
        pointer(event.buttons & [1, 4, 2][event.button] ? 0 : 1, event.button, event, 0);
      } else {
        // Held or not: with no button the programs hear a hover (the editor's colour under it).
        pointer(2, event.buttons & 1 ? 0 : (event.buttons & 2 ? 2 : 1), event, 0);
      }
    });
    screen.addEventListener('mousedown', (event) => {
      if (started && event.button === 1) event.preventDefault();  // no scrolling by the middle button
    });
    screen.addEventListener('pointercancel', (event) => {
      if (isFinger(event)) finger.cancel(event);
      else pointer(1, 0, event, 0);
    });
    screen.addEventListener('wheel', (event) => {
      if (!started || !event.deltaY) return;
      event.preventDefault();
      const notches = Math.max(1, Math.round(Math.abs(event.deltaMode ? event.deltaY : event.deltaY / 100)));
      pointer(3, 0, event, event.deltaY < 0 ? notches : -notches);
    }, {passive: false});
    screen.addEventListener('contextmenu', (event) => {
      if (started) event.preventDefault();  // the right button is the program's
    });
    // A tab hidden, reloaded or closed: the program keeps at once what would be lost (the
    // editor its unsaved tiles, as when its window is closed).
    const leave = () => {
      if (!started || !runtimeReady || typeof Module._tb_web_page_hidden !== 'function') return;
      files.leaving = true;
      let word;
      try {
        word = call('tb_web_page_hidden');
      } finally {
        files.leaving = false;
      }
      if (word) say(word, true);
    };
    window.addEventListener('pagehide', leave);
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') leave(); });
    window.addEventListener('pagehide', () => session.keep());
    if (remembered.get(MUTED) === '1') audio.setMuted(true);
    window.addEventListener('resize', () => {
      aim.clear();  // the mark stood where the square was
      view.draw();
    });
    document.addEventListener('fullscreenchange', () => view.draw());
    // The screen element changes its size also when a row of the page comes or goes.
    if (typeof ResizeObserver === 'function') new ResizeObserver(() => view.draw()).observe($('screen'));
    if (typeof WebAssembly !== 'object') {
      $('notice').textContent = 'This browser cannot run ' + title + ': it has no WebAssembly.';
    }
  }
  wire();

  // ---- Offline -----------------------------------------------------------------------------
  // The service worker (sw.js) keeps every file of the site after the first visit, so the
  // pages start without a network; a new build brings a new cache.
  function workOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('No offline copy: ' + e));
  }
  workOffline();

  // The program's sleeps: a timer, ended early by wake (a key for the program, a stop).
  let waking = null;
  function nap(ms) {
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        waking = null;
        resolve();
      };
      const timer = setTimeout(done, ms);
      waking = done;
    });
  }
  function wake() {
    if (waking) waking();
  }

  return {
    files, picture, view, audio, page, keys, keysForProgram, times, nap, wake, say,
    ready() { runtimeReady = true; },
    failed(what) {
      const notice = $('notice');
      notice.className = 'ended';
      notice.textContent = title + ' could not go on in this browser (' + what + ').';
      notice.hidden = false;
      started = false;
    },
  };
})();

var Module = {
  preRun: [() => {
    addRunDependency('tb-files');
    TB.files.load().finally(() => removeRunDependency('tb-files'));
  }],
  onRuntimeInitialized: () => TB.ready(),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onAbort: (what) => TB.failed(what),
};
