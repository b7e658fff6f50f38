// The game's page: checks what the browser can do, fits the canvas, shows the loading
// bar and the game's messages, hands the page address's flags to the game, and registers
// the service worker that lets the game start offline after one visit (once the game
// runs, so that it keeps what the page fetched; a new build's worker serves the next
// start, or this one if the game has not loaded yet).
//
// Flags in the address go to the game as on the command line:
//   index.html?--autoplay 5 --rounds 3 --seed 3 --log console   (spaces also as %20 or +)
// The page's own lines in the console start with "page: ".
(function () {
  'use strict';

  // The game's screen is 480 points high and from 800 (5:3) to 1067 (20:9) points wide:
  // the canvas takes the window's shape within those, and the page's colour beyond.
  var DESIGN_W = 800; // the narrowest screen, 5:3
  var DESIGN_H = 480;
  var NARROWEST = DESIGN_W / DESIGN_H;
  var WIDEST = 1067 / DESIGN_H;
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var statusLine = document.getElementById('status');

  // Every console line (the page's, the storage's, the game's log with --log console) is
  // also kept in the page, the last ones of them, for a driver that cannot read the
  // console (WebDriver): window.sharpEyesLog.lines, and .count lines in all so far.
  var KEPT_LINES = 20000;
  var keptLog = (window.sharpEyesLog = { lines: [], count: 0 });
  var writeToConsole = console.log.bind(console);
  console.log = function () {
    keptLog.lines.push(Array.prototype.join.call(arguments, ' '));
    keptLog.count++;
    // Dropped a thousand at a time: one line at a time would move the whole list each line.
    if (keptLog.lines.length >= KEPT_LINES + 1000) keptLog.lines.splice(0, 1000);
    writeToConsole.apply(null, arguments);
  };

  function log(text) {
    console.log('page: ' + text);
  }

  function argumentsFromAddress() {
    var query = location.search.replace(/^\?/, '');
    if (!query) return [];
    var text;
    try {
      text = decodeURIComponent(query.replace(/\+/g, ' '));
    } catch (e) {
      text = query;
    }
    return text.split(/\s+/).filter(function (word) { return word.length > 0; });
  }

  function fail(text) {
    loading.classList.add('hidden');
    document.getElementById('failure-text').textContent = text;
    document.getElementById('failure').classList.remove('hidden');
    log('cannot run: ' + text);
  }

  function hasWebGL() {
    try {
      var probe = document.createElement('canvas');
      return !!(probe.getContext('webgl') || probe.getContext('experimental-webgl'));
    } catch (e) {
      return false;
    }
  }

  // The canvas fills the window, up to the game's widest and down to its narrowest
  // shape: a phone's screen is filled from edge to edge, and nothing is stretched.
  function fitCanvas() {
    var w = window.innerWidth;
    var h = window.innerHeight;
    var cssW = w;
    var cssH = h;
    if (w > h * WIDEST) cssW = Math.floor(h * WIDEST);
    else if (w < h * NARROWEST) cssH = Math.floor(w / NARROWEST);
    cssW = Math.max(1, cssW);
    cssH = Math.max(1, cssH);
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = Math.floor((w - cssW) / 2) + 'px';
    canvas.style.top = Math.floor((h - cssH) / 2) + 'px';
  }

  // While the page asks to turn the phone (page.css shows #turn), the game is in the
  // background as in a hidden tab: no clock, no music. It goes on once turned.
  var turnQuery = window.matchMedia ? window.matchMedia('(orientation: portrait) and (pointer: coarse)') : null;
  function tellTurned() {
    var turned = !!(turnQuery && turnQuery.matches);
    if (window.Module && Module._stage_set_page_turned) Module._stage_set_page_turned(turned ? 1 : 0);
    log(turned ? 'asks to turn the phone' : 'held sideways');
  }
  if (turnQuery) {
    if (turnQuery.addEventListener) turnQuery.addEventListener('change', tellTurned);
    else if (turnQuery.addListener) turnQuery.addListener(tellTurned);
  }

  // On a touch screen the first tap asks for full screen and the landscape orientation,
  // where the browser has them and the game is not full screen already (installed on the
  // home screen); a refusal is silent, and nothing is asked again in this visit.
  var askedFullScreen = false;
  function askFullScreen() {
    if (askedFullScreen) return;
    askedFullScreen = true;
    var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var installed = window.matchMedia &&
      window.matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (!touch || installed || navigator.standalone) return;
    if (document.fullscreenElement || document.webkitFullscreenElement) return;
    var page = document.documentElement;
    var request = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!request) return;
    var landscape = function () {
      if (screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('landscape').catch(function () {});
      }
    };
    try {
      var asked = request.call(page, { navigationUI: 'hide' });
      if (asked && asked.then) asked.then(landscape, function () {});
      else landscape();
      log('asked for full screen');
    } catch (e) {
      // Refused at once: said nowhere, asked never again.
    }
  }
  document.addEventListener('touchend', askFullScreen, { capture: true, passive: true });

  // Messages are drawn in the page, one after the other; the game never waits for them.
  var messages = [];
  var messageBox = document.getElementById('message');
  function showNextMessage() {
    if (!messages.length) {
      messageBox.classList.add('hidden');
      return;
    }
    var m = messages[0];
    document.getElementById('message-title').textContent = m.title;
    document.getElementById('message-text').textContent = m.text;
    messageBox.classList.remove('hidden');
  }
  document.getElementById('message-ok').addEventListener('click', function () {
    messages.shift();
    showNextMessage();
  });
  function showMessage(title, text) {
    log('message ' + title + ': ' + text);
    messages.push({ title: title, text: text });
    if (messages.length === 1) showNextMessage();
  }

  function setProgress(done, total) {
    var share = total > 0 ? Math.min(1, done / total) : 0;
    progress.style.width = Math.round(share * 100) + '%';
  }

  // The first frame the game draws: the loading screen goes, and the time is said.
  function waitForFirstFrame() {
    function check() {
      if (Module._stage_step_count && Module._stage_step_count() > 0) {
        loading.classList.add('hidden');
        if (turnQuery && turnQuery.matches) tellTurned();
        // SDL reads the canvas's size on the window's resize: sharp at this screen's density.
        window.dispatchEvent(new Event('resize'));
        log('first frame after ' + Math.round(performance.now()) + ' ms');
        window.dispatchEvent(new Event('sharp-eyes-first-frame'));
        return;
      }
      requestAnimationFrame(check);
    }
    requestAnimationFrame(check);
  }

  // Stop the browser's own gestures: double-tap zoom, pinch, the long-press menu.
  ['gesturestart', 'dblclick'].forEach(function (name) {
    document.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('这个浏览器不支持 WebAssembly，无法运行火眼金睛。请换用新版的浏览器。');
    return;
  }
  if (!hasWebGL()) {
    fail('这个浏览器没有打开 WebGL，无法显示火眼金睛。请在设置里打开硬件加速，或换用新版的浏览器。');
    return;
  }

  fitCanvas();
  window.addEventListener('resize', fitCanvas);

  // The pictures' set for this screen: the double-size one where the game gets two or more
  // device pixels a design point held sideways, as a phone is (the browser's device pixel
  // ratio times the canvas's scale), the usual one below; the address may name one
  // (--pictures 1|2). The game is told which, since the page fetches that set alone.
  function pictureScale(args) {
    var named = args.indexOf('--pictures');
    if (named >= 0 && (args[named + 1] === '1' || args[named + 1] === '2')) {
      return Number(args[named + 1]);
    }
    var longSide = Math.max(window.innerWidth, window.innerHeight);
    var shortSide = Math.min(window.innerWidth, window.innerHeight);
    // The design's 480 points fill the canvas's height, which is narrower than 5:3 only
    // on a window narrower than that.
    var scale = Math.min(longSide / DESIGN_W, shortSide / DESIGN_H);
    return (window.devicePixelRatio || 1) * scale >= 2 ? 2 : 1;
  }
  var gameArguments = argumentsFromAddress();
  var pictures = pictureScale(gameArguments);
  if (gameArguments.indexOf('--pictures') < 0) gameArguments.push('--pictures', String(pictures));

  window.Module = {
    canvas: canvas,
    arguments: gameArguments,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    showMessage: showMessage,
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        setProgress(Number(m[1]), Number(m[2]));
        statusLine.textContent = '正在载入… ' + Math.round((100 * Number(m[1])) / Number(m[2])) + '%';
      } else if (text) {
        statusLine.textContent = '正在准备…';
      }
    },
    onRuntimeInitialized: function () {
      gameLoaded = true;
      setProgress(1, 1);
      waitForFirstFrame();
    },
    onAbort: function (what) {
      fail('火眼金睛遇到错误，已停止：' + what);
    },
  };
  log('flags: ' + JSON.stringify(window.Module.arguments));

  // The pictures' package first: its script adds its files to the game's before the game
  // starts, fetching them meanwhile.
  function loadGame() {
    function load(src, then) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = then || null;
      script.onerror = function () { fail('无法载入游戏文件，请检查网络后重新打开。'); };
      document.body.appendChild(script);
    }
    load('sharp-eyes-' + pictures + 'x.js', function () { load('sharp-eyes.js'); });
  }

  // A new build's worker takes charge once it has kept its files. A page that started
  // from the kept files and has not got them all yet loads again, wholly from the new
  // build's; a page running already has its build whole in memory and plays on.
  var startedFromKeptFiles = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
  var gameLoaded = false;
  if (startedFromKeptFiles) {
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (gameLoaded) return;
      log('a new build takes over');
      location.reload();
    });
  }
  loadGame();

  // Registered once the game runs: the worker then copies the files this page fetched
  // through the browser's cache instead of downloading them again.
  window.addEventListener('sharp-eyes-first-frame', function () {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(
      function () { log('service worker registered'); },
      function (e) { log('service worker not registered: ' + e); });
  });
})();
