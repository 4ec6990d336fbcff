// The page around the program: lays the demo games, the font and the saved system directory into
// the program's file system, hands it the page's key, focus and drop events, shows its pictures on
// the canvas at a whole scale, and offers a replay run for tests (window.leapforge below).
'use strict';

(() => {
  const GamesRoot = '/leapforge/games';
  const SystemDir = '/system';
  const FontFile = '/leapforge/fonts/ipagp.ttf';
  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const notice = document.getElementById('notice');

  // --- the files every run needs ------------------------------------------------------------

  let pageFiles = null;  // [{path, bytes}] fetched once
  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`cannot fetch ${url}: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }
  async function loadPageFiles() {
    if (pageFiles) return pageFiles;
    const list = (await (await fetch('games.txt')).text()).split('\n').filter(line => line);
    const files = await Promise.all(list.map(async name => ({path: `/leapforge/${name}`, bytes: await fetchBytes(name)})));
    files.push({path: FontFile, bytes: await fetchBytes('fonts/ipagp.ttf')});
    pageFiles = files;
    return files;
  }
  function demoFolders(files) {
    const folders = new Set();
    for (const {path} of files) {
      const match = path.match(/^\/leapforge\/games\/([^/]+)\//);
      if (match) folders.add(match[1]);
    }
    return [...folders].sort();
  }

  function writeTree(FS, files) {
    for (const {path, bytes} of files) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
    }
  }

  // A fresh instance of the program with the page's files in place; `page` receives its calls.
  async function newProgram(page, output) {
    const files = await loadPageFiles();
    const module = await createLeapforge({
      print: line => output.out.push(line),
      printErr: line => {
        output.err.push(line);
        console.warn(line);
      },
    });
    module.lfPage = page;
    writeTree(module.FS, files);
    module.FS.mkdirTree('/leapforge/bin');
    // Every run has it, --system-dir /system too (the program makes only its default one).
    module.FS.mkdirTree(SystemDir);
    module.FS.mkdirTree('/out');
    module.FS.chdir('/leapforge');
    return module;
  }

  function runMain(module, args) {
    return new Promise(resolve => {
      const ended = module.lfPage.programEnded;
      module.lfPage.programEnded = status => {
        if (ended) ended(status);
        resolve(status);
      };
      module.callMain(args);
    });
  }

  // --- the system directory in IndexedDB ------------------------------------------------------

  // Writes are copied to IndexedDB as they happen, one copy at a time, the last one always after
  // the last write.
  function systemSaver(FS) {
    let running = false, again = false;
    function sync() {
      if (running) {
        again = true;
        return;
      }
      running = true;
      FS.syncfs(false, error => {
        running = false;
        if (error) console.warn('leapforge: the saves could not be stored', error);
        if (again) {
          again = false;
          sync();
        }
      });
    }
    return sync;
  }

  function mountSystem(module) {
    const FS = module.FS;
    if (typeof indexedDB === 'undefined') return Promise.resolve();
    FS.mount(module.IDBFS, {}, SystemDir);
    return new Promise(resolve => FS.syncfs(true, error => {
      if (error) console.warn('leapforge: the saves could not be read', error);
      resolve();
    }));
  }

  // The bytes as a file the browser downloads.
  function download(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type}));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // --- the interactive run ----------------------------------------------------------------------

  const events = [];
  let program = null;  // the running module
  let output = {out: [], err: []};
  let lastPicture = null;
  let scale = 1;

  function fitCanvas() {
    const width = canvas.width, height = canvas.height;
    const room = document.fullscreenElement ? {w: innerWidth, h: innerHeight}
                                            : {w: stage.clientWidth, h: stage.clientHeight};
    scale = Math.max(1, Math.floor(Math.min(room.w / width, room.h / height)));
    canvas.style.width = `${width * scale}px`;
    canvas.style.height = `${height * scale}px`;
  }
  addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);

  const page = {
    nextEvent: () => (events.length ? events.shift() : null),
    present(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        fitCanvas();
      }
      lastPicture = new ImageData(new Uint8ClampedArray(rgba), width, height);
      context.putImageData(lastPicture, 0, 0);
    },
    setTitle: title => { document.title = title || 'Leapforge'; },
    windowState(shown, open) {
      if (!open) notice.textContent = 'The game has ended. Reload the page to play again.';
    },
    fileChanged: () => {},
    // The window chrome's calls: full screen (within the key's user activation), the picture's
    // scale, and a screenshot or recording handed over as a download.
    setFullscreen(on) {
      if (on !== !!document.fullscreenElement) toggleFullscreen();
    },
    isFullscreen: () => !!document.fullscreenElement,
    scale: () => scale,
    download: (name, bytes) => download(name, bytes, /\.gif$/i.test(name) ? 'image/gif' : 'image/png'),
    programEnded: status => {
      notice.textContent = `The game has ended (status ${status}). Reload the page to play again.`;
      program = null;
    },
  };

  async function startInteractive(args) {
    output = {out: [], err: []};
    const module = await newProgram(page, output);
    await mountSystem(module);
    const save = systemSaver(module.FS);
    page.fileChanged = path => { if (path === SystemDir || path.startsWith(`${SystemDir}/`)) save(); };
    program = module;
    stage.focus();
    runMain(module, args);
    return module;
  }

  // A key event for the program: "key down|up repeat code key modifiers" (S for Shift, A for Alt).
  function keyLine(code, key, down, repeat, modifiers) {
    return ['key', down ? 'down' : 'up', repeat ? '1' : '0', code, key, modifiers].join('\t');
  }

  // Keys go to the game while the page has focus (F11 and Alt+Enter, F12 and F9 too: the program's
  // window chrome acts on them); the browser keeps reload and shortcuts with Ctrl or Meta (Ctrl
  // alone is a game key).
  function keyEvent(event, down) {
    if (!program || event.target instanceof HTMLInputElement) return;
    const browserKey = event.code === 'F5' || ((event.ctrlKey || event.metaKey) && !/^(Control|Meta)/.test(event.code));
    if (browserKey) return;
    event.preventDefault();
    const modifiers = (event.shiftKey ? 'S' : '') + (event.altKey ? 'A' : '');
    events.push(keyLine(event.code, event.key, down, event.repeat, modifiers));
  }
  addEventListener('keydown', event => keyEvent(event, true));
  addEventListener('keyup', event => keyEvent(event, false));
  addEventListener('blur', () => events.push('focus\tout'));
  addEventListener('focus', () => events.push('focus\tin'));

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // --- opening games ------------------------------------------------------------------------------

  let dropCount = 0;
  // Files [{path: relative path, bytes}] laid into a folder of their own; the program is told of
  // the folder holding the first game file, as a drop of that folder onto the desktop window.
  function openFiles(files) {
    if (!program || files.length === 0) return;
    const root = `/drop/${++dropCount}`;
    writeTree(program.FS, files.map(({path, bytes}) => ({path: `${root}/${path}`, bytes})));
    const games = files.map(file => file.path).filter(path => /\.lfa$/i.test(path))
                       .sort((a, b) => a.split('/').length - b.split('/').length || (a < b ? -1 : 1));
    const folder = games.length ? `${root}/${games[0]}`.replace(/\/[^/]*$/, '') : root;
    events.push(`drop\t${folder}`);
    stage.focus();
  }

  async function filesOfInput(list) {
    return Promise.all([...list].map(async file => ({
      path: file.webkitRelativePath || file.name,
      bytes: new Uint8Array(await file.arrayBuffer()),
    })));
  }

  async function entriesOf(entry, prefix, out) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      out.push({path: prefix + entry.name, bytes: new Uint8Array(await file.arrayBuffer())});
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await entriesOf(child, `${prefix}${entry.name}/`, out);
      }
    }
  }

  async function openDropped(dataTransfer) {
    const entries = [...dataTransfer.items].map(item => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(e => e);
    const files = [];
    if (entries.length) {
      for (const entry of entries) await entriesOf(entry, '', files);
    } else {
      files.push(...await filesOfInput(dataTransfer.files));
    }
    if (files.length === 1 && /\.zip$/i.test(files[0].path)) openFiles(await LeapforgeZip.read(files[0].bytes));
    else openFiles(files);
  }

  stage.addEventListener('dragover', event => {
    event.preventDefault();
    stage.classList.add('dropping');
  });
  stage.addEventListener('dragleave', () => stage.classList.remove('dropping'));
  stage.addEventListener('drop', event => {
    event.preventDefault();
    stage.classList.remove('dropping');
    openDropped(event.dataTransfer).catch(error => { notice.textContent = `Cannot open the drop: ${error.message}`; });
  });
  document.getElementById('pick-folder').addEventListener('change', async event => {
    openFiles(await filesOfInput(event.target.files));
    event.target.value = '';
  });
  document.getElementById('pick-zip').addEventListener('change', async event => {
    const [file] = event.target.files;
    if (file) openFiles(await LeapforgeZip.read(new Uint8Array(await file.arrayBuffer())));
    event.target.value = '';
  });

  function showDemos(files) {
    const box = document.getElementById('demos');
    for (const folder of demoFolders(files)) {
      const button = document.createElement('button');
      button.textContent = folder.replace(/^\d+-/, '');
      button.title = `Open ${folder} (from the title menu)`;
      button.addEventListener('click', () => {
        events.push(`drop\t${GamesRoot}/${folder}`);
        stage.focus();
      });
      box.appendChild(button);
    }
  }

  // --- the system directory as a zip -------------------------------------------------------------

  function systemFiles(FS, dir, prefix, out) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = `${dir}/${name}`;
      if (FS.isDir(FS.stat(path).mode)) systemFiles(FS, path, `${prefix}${name}/`, out);
      else out.push({path: prefix + name, bytes: FS.readFile(path)});
    }
    return out;
  }

  document.getElementById('export-system').addEventListener('click', () => {
    if (!program) return;
    download('leapforge-system.zip', LeapforgeZip.write(systemFiles(program.FS, SystemDir, 'system/', [])),
             'application/zip');
  });

  // Imported files replace the stored ones; the page reloads, so the program reads them at start.
  document.getElementById('import-system').addEventListener('change', async event => {
    const [file] = event.target.files;
    if (!file || !program) return;
    const files = await LeapforgeZip.read(new Uint8Array(await file.arrayBuffer()));
    const FS = program.FS;
    for (const {path, bytes} of files) {
      const relative = path.replace(/^system\//, '');
      if (!relative || relative.split('/').includes('..')) continue;
      const target = `${SystemDir}/${relative}`;
      FS.mkdirTree(target.substring(0, target.lastIndexOf('/')));
      FS.writeFile(target, bytes);
    }
    FS.syncfs(false, () => location.reload());
  });

  // --- the hooks for tests ---------------------------------------------------------------------------

  // A recording replayed headless on the virtual clock in a program of its own: its trace and sound
  // log, as `leapforge --headless --replay` gives them on the desktop (the system directory is
  // /system, empty).
  async function runReplay(recording) {
    const text = typeof recording === 'string' && !/\n/.test(recording) ? await (await fetch(recording)).text() : recording;
    const replayOutput = {out: [], err: []};
    const module = await newProgram({}, replayOutput);
    module.FS.writeFile('/out/recording.rec', text);
    const status = await runMain(module, ['--headless', '--system-dir', SystemDir, '--replay', '/out/recording.rec',
                                          '--trace', '/out/trace', '--sound-log', '/out/sound']);
    const read = path => { try { return module.FS.readFile(path, {encoding: 'utf8'}); } catch (error) { return ''; } };
    return {status, trace: read('/out/trace'), soundLog: read('/out/sound'), errors: replayOutput.err.join('\n')};
  }

  window.leapforge = {
    // Starts the program with the desktop's arguments (the first demo game when none).
    start: (args = []) => startInteractive(args),
    runReplay,
    // The last picture the program presented: {width, height, rgba}.
    picture: () => lastPicture && {width: lastPicture.width, height: lastPicture.height, rgba: lastPicture.data},
    // A key of the page as the user's: code and key as in a KeyboardEvent, modifiers 'S' (Shift), 'A' (Alt).
    key: (code, key, down, modifiers = '') => events.push(keyLine(code, key, down, false, modifiers)),
    open: folder => events.push(`drop\t${folder}`),
    // A game as dropped files [{path, bytes}] or as a dropped zip's bytes.
    openFiles,
    openZip: async bytes => openFiles(await LeapforgeZip.read(bytes)),
    readFile: path => program && program.FS.readFile(path, {encoding: 'utf8'}),
    // The running program's Emscripten module (its FS, for tests); null before start and after the end.
    module: () => program,
    // Asks the program to close, as the desktop window's close button does.
    close: () => events.push('close'),
    output: () => output,
    running: () => program !== null,
    ready: null,
  };

  // ?headless=1 leaves the page to the tests (runReplay); ?replay=URL runs that recording at once
  // and shows its trace; ?trace=1 writes the interactive run's trace to /out/trace.
  window.leapforge.ready = loadPageFiles().then(async files => {
    showDemos(files);
    fitCanvas();
    if (params.has('replay')) {
      const result = await runReplay(params.get('replay'));
      window.leapforge.lastReplay = result;
      const pre = document.createElement('pre');
      pre.id = 'replay-trace';
      pre.textContent = result.trace;
      document.body.appendChild(pre);
      return;
    }
    if (params.get('headless') === '1') return;
    const args = params.get('trace') === '1' ? ['--trace', '/out/trace'] : [];
    if (params.has('game')) args.push('--', `${GamesRoot}/${params.get('game')}`);
    await startInteractive(args);
  }).catch(error => {
    notice.textContent = `The page cannot start: ${error.message}`;
    throw error;
  });
})();
