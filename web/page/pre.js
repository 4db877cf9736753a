// Runs inside the game's program before it starts: the saved progress, the
// back key, and the state dump for the page.

// ---- Saved progress --------------------------------------------------------
// The store's SQLite file lives in /persist, a folder kept in the browser's
// IndexedDB (emscripten's IDBFS). It is read back before the program starts.
// Every file the game changes there is written back at the end of the frame
// that changed it, in one IndexedDB transaction issued at once, in IDBFS's own
// form: a phone may end the page at any moment after (a hidden page, a closed
// tab), and the transaction must not wait for a round trip to the database
// first, as a full IDBFS sync does. When the page is hidden or closed the
// same happens at once.
var bladeflingStorage = {
  folder: '/persist',
  changed: new Set(),  // paths written, made or removed since the last write-back
  warned: false,
  unavailable: false,  // the browser keeps no storage for the page (its storage is off)

  inside: function(path) {
    return typeof path === 'string' && path.indexOf(this.folder + '/') === 0;
  },

  // Notes every path under the folder that the file system changes.
  watch: function() {
    var storage = this;
    function wrap(name, pathsOf) {
      var original = FS[name];
      FS[name] = function() {
        var paths = pathsOf.apply(null, arguments);
        var result = original.apply(FS, arguments);
        paths.forEach(function(p) { if (storage.inside(p)) storage.changed.add(p); });
        return result;
      };
    }
    var streamPath = function(stream) { return [stream && stream.path]; };
    var fdPath = function(fd) { var s = FS.getStream(fd); return [s && s.path]; };
    var path = function(p) { return [p]; };
    var both = function(from, to) { return [from, to]; };
    wrap('write', streamPath);
    wrap('ftruncate', fdPath);
    wrap('truncate', path);
    wrap('unlink', path);
    wrap('rmdir', path);
    wrap('mkdir', path);
    wrap('mknod', path);
    wrap('rename', both);
  },

  failed: function(paths, error) {
    var storage = this;
    paths.forEach(function(p) { storage.changed.add(p); });  // tried again after the next frame
    if (!this.warned) console.warn('bladefling: progress could not be saved: ' + error);
    this.warned = true;
  },

  flush: function() {
    if (!this.changed.size || this.unavailable) return;
    var db = IDBFS.dbs[this.folder];
    var paths = Array.from(this.changed);
    this.changed.clear();
    if (!db) {
      // Not open (it could not be read at the start): the full sync opens it.
      var storage = this;
      FS.syncfs(false, function(error) { if (error) storage.failed(paths, error); });
      return;
    }
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      paths.forEach(function(path) {
        var exists = true;
        try { FS.lookupPath(path); } catch (e) { exists = false; }
        if (!exists) {
          store.delete(path);
          return;
        }
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) throw error;
          store.put(entry, path);
        });
      });
      var storage = this;
      transaction.onabort = function() { storage.failed(paths, transaction.error); };
      if (transaction.commit) transaction.commit();
    } catch (error) {
      this.failed(paths, error);
    }
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir(bladeflingStorage.folder);
  FS.mount(IDBFS, {}, bladeflingStorage.folder);
  addRunDependency('bladefling-storage');
  FS.syncfs(true, function(error) {
    if (error) {
      // The game still runs; its progress lasts as long as the page.
      console.warn('bladefling: the browser keeps no saved progress here: ' + error);
      bladeflingStorage.unavailable = true;
    }
    bladeflingStorage.watch();
    removeRunDependency('bladefling-storage');
  });
});
Module['postMainLoop'] = function() { bladeflingStorage.flush(); };
document.addEventListener('visibilitychange', function() {
  if (document.visibilityState === 'hidden') bladeflingStorage.flush();
});
window.addEventListener('pagehide', function() { bladeflingStorage.flush(); });
window.addEventListener('beforeunload', function() { bladeflingStorage.flush(); });

// ---- The back key ----------------------------------------------------------
// A phone has no Escape: its back button (or gesture) goes back in the
// page's history. The page keeps one entry of its own on top; going back
// from it is the back key, and the entry is put back for the next press.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function() {
  var marker = { bladefling: 'game' };
  if (!(history.state && history.state.bladefling)) history.pushState(marker, '');
  function onBack() {
    if (history.state && history.state.bladefling) return;
    history.pushState(marker, '');
    Module['_bladefling_back']();
  }
  window.addEventListener('popstate', onBack);
  // Once the game has ended, back is the browser's again.
  Module['releaseBackKey'] = function() {
    window.removeEventListener('popstate', onBack);
    if (history.state && history.state.bladefling) history.back();
  };
  // After a frame of the game's own, any writes of its start are saved too.
  bladeflingStorage.flush();
});

// ---- The state, for the page -----------------------------------------------
Module['dump'] = function() {
  return JSON.parse(UTF8ToString(Module['_bladefling_dump']()));
};
// The recording so far, as the desktop's --record writes it (empty unless ?record).
Module['recording'] = function() {
  return UTF8ToString(Module['_bladefling_recording']());
};
Module['offersRecording'] = function() { return Module['_bladefling_offers_recording']() !== 0; };
Module['text'] = function(key) {
  var size = lengthBytesUTF8(key) + 1, at = _malloc(size);
  stringToUTF8(key, at, size);
  var text = UTF8ToString(Module['_bladefling_text'](at));
  _free(at);
  return text;
};
