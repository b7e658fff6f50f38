// The lasting copy of the writable folder in the browser's IndexedDB, run before the program.
// It exists because the program's files live in memory (MEMFS): the folder is read from
// here before main() and every replaced file is copied back here at once.
//
// The database keeps the layout emscripten's IDBFS uses (database named after the folder,
// version 21, object store FILE_DATA indexed by timestamp, one record per path holding
// timestamp, mode and contents), so saves written by earlier builds of the page are read.
// Doing the copying here rather than through IDBFS gives one transaction per write-back,
// started in the very call that asks for it, and a connection this page can close when it
// goes into the back/forward cache and open again when the storage was cleared under it.
var stageFolderStore = {
  folder: '/save',
  version: 21,
  storeName: 'FILE_DATA',
  db: null,
  // Set when the last open had to make the database: it was not there (a first visit, or
  // the storage was cleared).
  madeAnew: false,
  keys: {}, // the paths inside the folder that the storage holds, as far as this page knows

  // Opens the database: a promise of true, or false when the storage cannot be opened.
  // The page bounds the wait itself; an answer that comes after the page gave up on it
  // (`abandoned()` is true by then) closes the connection at once.
  open: function (abandoned) {
    var self = this;
    return new Promise(function (resolve) {
      var request;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
        request = indexedDB.open(self.folder, self.version);
      } catch (e) {
        console.log('storage: cannot open: ' + e);
        resolve(false);
        return;
      }
      self.madeAnew = false;
      request.onupgradeneeded = function (event) {
        var db = request.result;
        if (event.oldVersion === 0) self.madeAnew = true;
        var store = db.objectStoreNames.contains(self.storeName)
          ? request.transaction.objectStore(self.storeName)
          : db.createObjectStore(self.storeName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = function () {
        var db = request.result;
        if (abandoned && abandoned()) {
          db.close();
          return;
        }
        // Clearing the site's data closes the connection from outside: the next write-back
        // opens it again.
        db.onclose = function () { if (self.db === db) self.db = null; };
        // A newer version elsewhere (never made by this page) must not be held up by it.
        db.onversionchange = function () { db.close(); if (self.db === db) self.db = null; };
        self.db = db;
        resolve(true);
      };
      request.onerror = function (event) {
        console.log('storage: cannot open: ' + (request.error && request.error.name));
        event.preventDefault();
        resolve(false);
      };
      request.onblocked = function () { console.log('storage: opening waits for another page'); };
    });
  },

  close: function () {
    if (this.db) this.db.close();
    this.db = null;
  },

  // Reads every record of the folder into the folder in memory: a promise of true, or
  // false when the storage could not be read. Nothing is put in memory once `abandoned()`.
  readInto: function (abandoned) {
    var self = this;
    return new Promise(function (resolve) {
      var records = [];
      try {
        var transaction = self.db.transaction([self.storeName], 'readonly');
        var cursorRequest = transaction.objectStore(self.storeName).openCursor();
        cursorRequest.onsuccess = function () {
          var cursor = cursorRequest.result;
          if (!cursor) return;
          records.push({ path: String(cursor.key), entry: cursor.value });
          if (String(cursor.key).indexOf(self.folder + '/') === 0) self.keys[String(cursor.key)] = true;
          cursor.continue();
        };
        transaction.oncomplete = function () {
          resolve(abandoned && abandoned() ? false : self.putInMemory(records));
        };
        transaction.onabort = function () { resolve(false); };
      } catch (e) {
        console.log('storage: cannot read: ' + e);
        resolve(false);
      }
    });
  },

  // Only records inside the folder: a record's path comes from the storage, which any
  // page of the site can write.
  putInMemory: function (records) {
    var prefix = this.folder + '/';
    records.sort(function (a, b) { return a.path.length - b.path.length; });
    for (var i = 0; i < records.length; ++i) {
      var path = records[i].path;
      var entry = records[i].entry || {};
      if (path === this.folder) continue;
      if (path.indexOf(prefix) !== 0 || path.indexOf('/../') >= 0 || /\/\.\.?$/.test(path)) continue;
      try {
        if (FS.isDir(entry.mode)) {
          FS.mkdirTree(path);
        } else if (FS.isFile(entry.mode) && entry.contents) {
          FS.writeFile(path, new Uint8Array(entry.contents));
          if (entry.timestamp) FS.utime(path, entry.timestamp, entry.timestamp);
        }
      } catch (e) {
        console.log('storage: cannot restore ' + path + ': ' + e);
      }
    }
    return true;
  },

  // The folder in memory as records, path to record, subfolders included.
  recordsInMemory: function () {
    var records = {};
    var walk = function (dir) {
      var names = FS.readdir(dir);
      for (var i = 0; i < names.length; ++i) {
        if (names[i] === '.' || names[i] === '..') continue;
        var path = dir + '/' + names[i];
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          records[path] = { timestamp: stat.mtime, mode: stat.mode };
          walk(path);
        } else if (FS.isFile(stat.mode)) {
          records[path] = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
        }
      }
    };
    walk(this.folder);
    return records;
  },

  // Copies the folder in memory to the storage in one transaction, whole when this call
  // returns: every request made and, where the browser can, the commit asked for. So it
  // finishes ahead of anything another page does with the storage after this page let go
  // of it, even if this page is frozen or closed in between. `done(error)` is called once
  // it completed (error null) or failed. Throws when the connection is gone.
  writeFrom: function (done) {
    var records = this.recordsInMemory();
    var transaction = this.db.transaction([this.storeName], 'readwrite');
    var store = transaction.objectStore(this.storeName);
    for (var path in records) store.put(records[path], path);
    // Files no longer in the folder (a replaced temporary, a removed file) go too.
    for (var key in this.keys) {
      if (!records.hasOwnProperty(key)) store.delete(key);
    }
    this.keys = {};
    for (var kept in records) this.keys[kept] = true;
    transaction.oncomplete = function () { done(null); };
    transaction.onabort = function () {
      done(transaction.error ? transaction.error.name : 'aborted');
    };
    if (typeof transaction.commit === 'function') transaction.commit();
  },
};
