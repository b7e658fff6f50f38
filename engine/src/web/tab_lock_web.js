// The tab lock, run before the program: one tab of the page writes the save folder, any
// other runs without writing, as a second copy of the program does on the desktop.
// Through the Web Locks API, or a BroadcastChannel where that is missing. The lock can be
// let go while the page lives (a page put into the back/forward cache must not keep it).
var stageTabLock = {
  name: 'sharp-eyes-save-folder',
  held: false,
  letGoNow: null, // lets go of the lock this page holds

  // A promise of true when this page holds the lock. A page asks without waiting (another
  // tab holding it answers at once); a page just reloaded or come back to may wait up to
  // `waitMs` for the page it replaces to let go.
  take: function (waitMs) {
    var self = this;
    var granted = function (release) {
      self.held = true;
      self.letGoNow = release;
      return true;
    };
    if (navigator.locks && navigator.locks.request) {
      var request = function (options) {
        return new Promise(function (resolve) {
          navigator.locks
            .request(self.name, options, function (lock) {
              if (!lock) {
                resolve(false);
                return undefined;
              }
              // Held until the page goes or lets go of it.
              return new Promise(function (release) { resolve(granted(release)); });
            })
            .catch(function () { resolve(false); });
        });
      };
      return request({ ifAvailable: true }).then(function (took) {
        if (took || waitMs <= 0) return took;
        var controller = new AbortController();
        var timer = setTimeout(function () { controller.abort(); }, waitMs);
        return request({ signal: controller.signal }).then(function (late) {
          clearTimeout(timer);
          return late;
        });
      });
    }
    if (typeof BroadcastChannel === 'function') return this.takeByChannel(granted);
    return Promise.resolve(granted(null)); // nothing to tell tabs apart with: one tab is assumed
  },

  // Every holder answers a question; nobody answering in a moment means nobody holds it.
  takeByChannel: function (granted) {
    var self = this;
    return new Promise(function (resolve) {
      var channel = new BroadcastChannel(self.name);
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
        resolve(granted(function () { channel.close(); }));
      }, 300);
    });
  },

  letGo: function () {
    if (this.letGoNow) this.letGoNow();
    this.letGoNow = null;
    this.held = false;
  },
};
