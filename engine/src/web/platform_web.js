// The browser half of the engine's platform seam, run before the program starts (after
// folder_store_web.js and tab_lock_web.js, which it uses).
//
// Before main() the save folder /save is read from the browser's storage and the tab lock
// is asked for, within a time limit: a storage that does not answer in time counts as
// unavailable, and the game plays on without saving rather than wait on its loading bar.
// Every replaced file is copied back at once, in a transaction of its own (one the storage
// does not finish in time counts as failed); so are the folder's files when the page is
// hidden or closed. A page put into the back/forward cache
// lets go of the storage and the lock (the next visit must not wait on a frozen page) and
// loads again when it is shown from there.
//
// Module.stageStorage.claim() answers 0 (this tab writes), 1 (another tab does) or
// 2 (the storage cannot be opened); persisted() 0 (every copy asked for is made), 1 (one
// is under way) or 2 (the last one to end failed). The page's automation reads `state`,
// `writeBacks` (finished) and `pending`.
var stageStorage = {
  // How long the storage has to answer: at the start, to a write-back, and when it is
  // opened again. A write-back without an answer in time counts as failed.
  answerLimitMs: 5000,
  opened: false,
  suspended: false,
  state: 'starting',
  writeBacks: 0,
  pending: 0,
  failed: false,
  askedToKeep: false,
  reopening: null, // a promise while the connection is opened again
  clearedUnderUs: false, // the storage was found emptied: said once it holds the progress again

  claim: function () {
    if (!this.opened) return 2;
    return stageTabLock.held ? 0 : 1;
  },

  // A failure is told as soon as a write-back ended in one, while later ones go on (the
  // next that succeeds clears it).
  persisted: function () {
    if (this.failed) return 2;
    return this.pending > 0 ? 1 : 0;
  },

  setState: function (state) {
    this.state = state;
    console.log('storage: ' + state);
  },

  // Starts copying the folder to the storage now.
  persist: function () {
    if (!this.opened || !stageTabLock.held || this.suspended) return;
    this.pending++;
    this.writeBack(false);
  },

  // One write-back. A connection that is gone (the site's data cleared, or the browser
  // closed it) is opened again once and the whole folder written into it.
  writeBack: function (retried) {
    var self = this;
    var answered = false;
    var timer = null;
    var done = function (error) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      if (!error || retried || self.suspended) {
        self.finished(error);
        return;
      }
      console.log('storage: write-back failed (' + error + '), opening the storage again');
      self.reopen().then(function (open) {
        if (open) self.writeBack(true);
        else self.finished('cannot open');
      });
    };
    if (!stageFolderStore.db) {
      done('closed');
      return;
    }
    try {
      stageFolderStore.writeFrom(done);
      timer = setTimeout(function () { done('no answer'); }, this.answerLimitMs);
    } catch (e) {
      done(e && e.name ? e.name : String(e));
    }
  },

  finished: function (error) {
    this.pending--;
    this.failed = !!error;
    if (error) {
      console.log('storage: write-back failed: ' + error);
      return;
    }
    this.writeBacks++;
    if (this.clearedUnderUs) {
      // Said once the progress in memory is in the storage again.
      this.clearedUnderUs = false;
      console.log('storage: cleared while playing, written again');
      if (Module._stage_storage_cleared) Module._stage_storage_cleared();
    }
    this.askToKeep();
  },

  reopen: function () {
    var self = this;
    if (this.reopening) return this.reopening;
    stageFolderStore.close();
    var gaveUp = false;
    this.reopening = stageWithinTime(stageFolderStore.open(function () { return gaveUp; }), this.answerLimitMs)
      .then(function (open) {
        gaveUp = open !== true;
        self.reopening = null;
        // A database that had to be made anew was deleted while the game ran.
        if (open === true && stageFolderStore.madeAnew) self.clearedUnderUs = true;
        return open === true;
      });
    return this.reopening;
  },

  // After the first save that reached the storage: asks the browser not to evict it.
  askToKeep: function () {
    if (this.askedToKeep) return;
    this.askedToKeep = true;
    var say = function (yes) { console.log('storage: persisted ' + (yes ? 'yes' : 'no')); };
    if (!navigator.storage || typeof navigator.storage.persist !== 'function') {
      say(false);
      return;
    }
    navigator.storage.persist().then(say, function () { say(false); });
  },

  // Into the back/forward cache: what was asked for is written (the transaction is whole
  // already), the connection closes once it is done, and the lock goes.
  suspend: function () {
    this.suspended = true;
    stageFolderStore.close();
    stageTabLock.letGo();
    this.setState('suspended');
  },
};
Module.stageStorage = stageStorage;

// `promise`'s value, or 'timed out' after `ms`.
function stageWithinTime(promise, ms) {
  return new Promise(function (resolve) {
    var timer = setTimeout(function () { resolve('timed out'); }, ms);
    promise.then(function (value) {
      clearTimeout(timer);
      resolve(value);
    });
  });
}

// A page reloaded or come back to through the history may be replacing a page of its own
// that still holds the lock for a moment: only it waits for the lock.
function stageReplacesItself() {
  try {
    var entry = performance.getEntriesByType('navigation')[0];
    return !!entry && (entry.type === 'reload' || entry.type === 'back_forward');
  } catch (e) {
    return false;
  }
}

Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun.push(function () {
  addRunDependency('stage-storage');
  FS.mkdir(stageFolderStore.folder);
  var gaveUp = false;
  var abandoned = function () { return gaveUp; };
  var read = stageFolderStore.open(abandoned).then(function (open) {
    return open ? stageFolderStore.readInto(abandoned) : false;
  });
  var lock = stageTabLock.take(stageReplacesItself() ? 3000 : 0);
  Promise.all([stageWithinTime(read, stageStorage.answerLimitMs), lock]).then(function (results) {
    if (results[0] === 'timed out') {
      gaveUp = true;
      stageFolderStore.close();
      console.log('storage: no answer in ' + stageStorage.answerLimitMs / 1000 + ' s');
    }
    stageStorage.opened = results[0] === true;
    // Unopened storage: the game hears it from claim() and says so once; nothing it keeps
    // reaches the storage, and the lock is of no use to it.
    if (!stageStorage.opened) {
      stageTabLock.letGo();
      stageStorage.setState('unavailable');
    } else {
      stageStorage.setState(stageTabLock.held ? 'held' : 'held-by-another-tab');
    }
    removeRunDependency('stage-storage');
  });
});

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') stageStorage.persist();
});
window.addEventListener('pagehide', function (event) {
  stageStorage.persist();
  if (event.persisted) stageStorage.suspend();
});
window.addEventListener('pageshow', function (event) {
  // The page from the cache is older than the storage may be now: start again from it.
  if (event.persisted && stageStorage.suspended) location.reload();
});
