// The browser half of the engine's platform seam, run before the program starts.
//
// The writable folder /save lives in IndexedDB: before main() it is read from there, and
// after every replaced file it is written back (one write-back at a time; a request that
// comes while one runs is queued and runs once after it, so a burst of saves costs two).
// The page's hiding or closing writes it back too. One tab of the page holds a lock
// (the Web Locks API, or a BroadcastChannel where that is missing): any other tab runs
// without writing, as a second copy of the program does on the desktop.
//
// Module.stageStorage.claim() answers 0 (this tab writes), 1 (another tab does) or
// 2 (the storage cannot be opened); the page may read Module.stageStorage.state.
var stageStorage = {
  folder: '/save',
  lockName: 'sharp-eyes-save-folder',
  opened: false, // IndexedDB was read into the folder
  lockHeld: false,
  inFlight: false,
  queued: false,
  toldFailure: false,
  writeBacks: 0, // finished, for the page's automation
  state: 'starting',

  claim: function () {
    if (!this.opened) return 2;
    return this.lockHeld ? 0 : 1;
  },

  persist: function () {
    if (!this.opened || !this.lockHeld) return;
    if (this.inFlight) {
      this.queued = true;
      return;
    }
    this.inFlight = true;
    var self = this;
    FS.syncfs(false, function (error) {
      self.inFlight = false;
      if (error) {
        console.log('storage: write-back failed: ' + error);
        if (!self.toldFailure && Module.showMessage) {
          self.toldFailure = true;
          Module.showMessage('提示', '浏览器无法保存游戏进度，稍后会再试。');
        }
      } else {
        self.writeBacks++;
        if (Module.onStoragePersisted) Module.onStoragePersisted(self.writeBacks);
      }
      if (self.queued) {
        self.queued = false;
        self.persist();
      }
    });
  },
};
Module.stageStorage = stageStorage;

// Takes the tab lock: true when this tab holds it. A tab that has just been reloaded may
// still hold it for a moment while it goes, so the request waits a little before it
// counts as taken by another tab.
function stageTakeTabLock() {
  var waitMs = 3000;
  if (navigator.locks && navigator.locks.request) {
    return new Promise(function (resolve) {
      var controller = new AbortController();
      var timer = setTimeout(function () { controller.abort(); }, waitMs);
      navigator.locks
        .request(stageStorage.lockName, { signal: controller.signal }, function () {
          clearTimeout(timer);
          resolve(true);
          return new Promise(function () {}); // held until the page goes
        })
        .catch(function () { resolve(false); });
    });
  }
  if (typeof BroadcastChannel === 'function') {
    // Every holder answers a question; nobody answering in time means nobody holds it.
    return new Promise(function (resolve) {
      var channel = new BroadcastChannel(stageStorage.lockName);
      var answered = false;
      channel.onmessage = function (event) {
        if (event.data === 'held') answered = true;
      };
      channel.postMessage('who');
      setTimeout(function () {
        if (answered) {
          channel.close();
          resolve(false);
          return;
        }
        channel.onmessage = function (event) {
          if (event.data === 'who') channel.postMessage('held');
        };
        resolve(true);
      }, 300);
    });
  }
  return Promise.resolve(true); // nothing to tell tabs apart with: one tab is assumed
}

Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun.push(function () {
  addRunDependency('stage-storage');
  FS.mkdir(stageStorage.folder);
  var done = function (state) {
    stageStorage.state = state;
    console.log('storage: ' + state);
    removeRunDependency('stage-storage');
  };
  var opened;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, stageStorage.folder);
    opened = new Promise(function (resolve) {
      FS.syncfs(true, function (error) { resolve(!error); });
    });
  } catch (e) {
    opened = Promise.resolve(false);
  }
  Promise.all([opened, stageTakeTabLock()]).then(function (results) {
    stageStorage.opened = results[0];
    stageStorage.lockHeld = results[1];
    // Unopened storage: the game hears it from claim() and says so once, as for a lock
    // file it cannot take; nothing it writes reaches the lasting storage.
    if (!stageStorage.opened) done('unavailable');
    else done(stageStorage.lockHeld ? 'held' : 'held-by-another-tab');
  });
});

// Hiding or closing the page writes the folder back (the last save may be in the queue).
function stageFlushStorage() {
  if (document.visibilityState === 'hidden') stageStorage.persist();
}
document.addEventListener('visibilitychange', stageFlushStorage);
window.addEventListener('pagehide', function () { stageStorage.persist(); });
