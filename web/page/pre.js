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
//
// One tab writes the progress (or one window of the installed app): the
// writer holds a Web Lock on it for as long as it lives (where the browser
// has no Web Locks, tabs agree over a BroadcastChannel). Another tab reads the
// progress, plays, and writes nothing; the player may play there instead,
// which takes the lock from the first tab (it stops writing and says so) and
// starts this one again, reading the latest progress first.
//
// The store's state, as the game tells the player and the dump shows it:
// "saved", "memory" (the browser keeps no storage here: this visit only),
// "elsewhere" (another tab writes) or "failing" (writes fail now: a full
// quota, evicted or broken storage; tried again every few seconds).
var bladeflingStorage = {
  folder: '/persist',
  lockName: 'bladefling-progress',
  changed: new Set(),  // paths written, made or removed since the last write-back
  state: 'saved',
  error: '',
  writer: false,       // this tab writes the progress
  retryAt: 0,          // when a failed write is tried again (ms, performance.now)
  asked: false,        // persistent storage asked for
  presented: false,    // the game's first frame has been drawn
  frames: 0,           // the game's frames so far

  inside: function(path) {
    return typeof path === 'string' && path.indexOf(this.folder + '/') === 0;
  },

  // The state changes: the game hears of it (once it runs).
  tell: function(state, error) {
    this.state = state;
    this.error = error || '';
    if (state !== 'failing') this.retryAt = 0;
    if (Module['calledRun'] && Module['_bladefling_store_state']) {
      var text = this.error;
      var size = lengthBytesUTF8(text) + 1;
      var at = _malloc(size);
      stringToUTF8(text, at, size);
      Module['_bladefling_store_state'](['saved', 'memory', 'elsewhere', 'failing'].indexOf(state), at);
      _free(at);
    }
    if (Module['onStoreState']) Module['onStoreState'](state, this.error);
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
    wrap('write', function(stream) {
      if (stream) stream.bladeflingWrote = true;
      return [stream && stream.path];
    });
    // A progress backup the game has just exported (written beside, then
    // renamed into place) goes to the player as a download: in a browser that
    // is the file they keep.
    var backup = /\/progress-[^\/]*\.json$/;
    var close = FS.close;
    FS.close = function(stream) {
      var path = stream && stream.path, wrote = stream && stream.bladeflingWrote;
      var result = close.apply(FS, arguments);
      if (wrote && backup.test(path)) storage.download(path);
      return result;
    };
    var rename = FS.rename;
    FS.rename = function(from, to) {
      var result = rename.apply(FS, arguments);
      if (backup.test(to)) storage.download(to);
      return result;
    };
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
    paths.forEach(function(p) { storage.changed.add(p); });  // tried again in a few seconds
    var why = String((error && (error.name || error.message)) || error || 'unknown error');
    if (this.state !== 'failing') console.warn('bladefling: progress could not be saved: ' + why);
    this.tell('failing', why);
    this.retryAt = performance.now() + 3000;
  },

  saved: function() {
    if (this.state === 'failing') this.tell('saved');
    // Once the player has won a level, the browser is asked to keep the
    // progress even when it runs short of room.
    if (!this.asked && navigator.storage && navigator.storage.persist &&
        Module['_bladefling_stored_int'] && this.storedInt('level') > 1) {
      this.asked = true;
      navigator.storage.persisted().then(function(kept) { return kept || navigator.storage.persist(); })
        .catch(function() {});
    }
  },

  storedInt: function(key) {
    var size = lengthBytesUTF8(key) + 1;
    var at = _malloc(size);
    stringToUTF8(key, at, size);
    var value = Module['_bladefling_stored_int'](at);
    _free(at);
    return value;
  },

  flush: function(now) {
    if (!this.changed.size || !this.writer) return;
    if (this.retryAt && !now && performance.now() < this.retryAt) return;
    var db = IDBFS.dbs[this.folder];
    var paths = Array.from(this.changed);
    this.changed.clear();
    var storage = this;
    if (!db) {
      // Not open (it could not be read at the start): the full sync opens it.
      FS.syncfs(false, function(error) { if (error) storage.failed(paths, error); else storage.saved(); });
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
      transaction.oncomplete = function() { storage.saved(); };
      transaction.onabort = function() { storage.failed(paths, transaction.error); };
      if (transaction.commit) transaction.commit();
    } catch (error) {
      this.failed(paths, error);
    }
    // A language the player chose reaches the store: the page speaks it too.
    if (window.bladeflingPage) window.bladeflingPage.follow(UTF8ToString(Module['_bladefling_language']()));
  },

  download: function(path) {
    try {
      var bytes = FS.readFile(path);
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/json' }));
      link.download = path.substring(path.lastIndexOf('/') + 1);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
    } catch (e) {
      console.warn('bladefling: the backup could not be offered as a download: ' + e);
    }
  },

  // A backup the player picked: the game reads it whole and asks first.
  importFile: function(file) {
    file.arrayBuffer().then(function(buffer) {
      try { FS.mkdir('/launch'); } catch (e) { /* there already */ }
      var path = '/launch/import.json';
      FS.writeFile(path, new Uint8Array(buffer));
      var size = lengthBytesUTF8(path) + 1, at = _malloc(size);
      stringToUTF8(path, at, size);
      Module['_bladefling_drop_file'](at);
      _free(at);
    });
  },

  // This tab stops writing: another took the progress over.
  lost: function() {
    if (!this.writer) return;
    this.writer = false;
    this.changed.clear();
    this.tell('elsewhere');
  },

  // Decides whether this tab writes, then calls done(). `take`: this tab was
  // started again to play here: it takes the progress from the other tab.
  claim: function(take, done) {
    var storage = this;
    var locks = navigator.locks;
    if (locks && locks.request) {
      var options = take ? { steal: true } : { ifAvailable: true };
      locks.request(this.lockName, options, function(lock) {
        if (!lock) {
          storage.writer = false;
          done();
          return;
        }
        storage.writer = true;
        done();
        // Held for as long as the tab lives, unless another tab takes it.
        return new Promise(function() {});
      }).catch(function() { storage.lost(); });  // taken by a tab that plays instead
      return;
    }
    if (typeof BroadcastChannel === 'function') {
      // Tabs ask who writes; a writer answers, and gives way to a tab that takes over.
      var channel = new BroadcastChannel(this.lockName);
      var answered = false;
      channel.onmessage = function(e) {
        if (e.data === 'writer?' && storage.writer) channel.postMessage('writer!');
        else if (e.data === 'writer!') answered = true;
        else if (e.data === 'taking') storage.lost();
      };
      if (take) channel.postMessage('taking');
      else channel.postMessage('writer?');
      setTimeout(function() {
        storage.writer = take || !answered;
        done();
      }, take ? 0 : 250);
      return;
    }
    this.writer = true;  // nothing to agree with: this tab is the only one anyone can tell of
    done();
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var storage = bladeflingStorage;
  FS.mkdir(storage.folder);
  addRunDependency('bladefling-storage');
  var idb = null;
  try { idb = window.indexedDB; } catch (e) { /* some private modes refuse even the look */ }
  if (!idb) {
    // The game still runs; its progress lasts as long as the page.
    console.warn('bladefling: the browser keeps no storage for this page: progress lasts this visit only');
    storage.state = 'memory';
    removeRunDependency('bladefling-storage');
    return;
  }
  var take = false;
  try {
    take = sessionStorage.getItem('bladefling-take') === '1';
    sessionStorage.removeItem('bladefling-take');
  } catch (e) { /* no session storage: a plain start */ }
  storage.claim(take, function() {
    FS.mount(IDBFS, {}, storage.folder);
    FS.syncfs(true, function(error) {
      if (error) {
        console.warn('bladefling: the browser keeps no saved progress here: ' + error);
        storage.state = 'memory';
        storage.error = String(error);
        storage.writer = false;
      } else if (!storage.writer) {
        storage.state = 'elsewhere';
      }
      storage.watch();
      removeRunDependency('bladefling-storage');
    });
  });
});
// The game starts in the state the page found.
Module['storeStateAtStart'] = function() { return bladeflingStorage; };
Module['importFile'] = function(file) { bladeflingStorage.importFile(file); };
// Play in this tab: started again, it takes the progress over.
Module['playHere'] = function() {
  try { sessionStorage.setItem('bladefling-take', '1'); } catch (e) { /* the lock is asked for as usual */ }
  location.reload();
};
document.addEventListener('visibilitychange', function() {
  if (document.visibilityState === 'hidden') bladeflingStorage.flush(true);
});
window.addEventListener('pagehide', function() { bladeflingStorage.flush(true); });
window.addEventListener('beforeunload', function() { bladeflingStorage.flush(true); });

// ---- The screen kept on during a level ------------------------------------
// Where the browser has a screen wake lock, the phone does not dim while a
// level is played; in the menus, the pause panel or a hidden page the lock
// is let go (the browser lets it go by itself when the page is hidden, and
// it is taken again when the level shows again).
var bladeflingAwake = {
  lock: null,
  asking: false,
  frames: 0,

  check: function() {
    if (!('wakeLock' in navigator) || ++this.frames % 30 !== 0) return;
    var want = document.visibilityState === 'visible' && Module['_bladefling_in_level']() === 1;
    var awake = this;
    if (want && !this.lock && !this.asking) {
      this.asking = true;
      navigator.wakeLock.request('screen').then(function(lock) {
        awake.asking = false;
        awake.lock = lock;
        lock.addEventListener('release', function() { if (awake.lock === lock) awake.lock = null; });
      }, function() { awake.asking = false; });  // refused (a power saver): the screen may dim
    } else if (!want && this.lock) {
      var lock = this.lock;
      this.lock = null;
      lock.release().catch(function() {});
    }
  },
};

Module['postMainLoop'] = function() {
  if (!bladeflingStorage.presented) {
    // The first frame is on screen at the end of this animation frame.
    bladeflingStorage.presented = true;
    performance.mark('first-frame');
  }
  bladeflingStorage.flush();
  bladeflingAwake.check();
  // The game's language, once its first frame has run and now and then (a
  // tab that does not write hears of no write to follow it by).
  if (++bladeflingStorage.frames % 60 === 1 && window.bladeflingPage)
    window.bladeflingPage.follow(UTF8ToString(Module['_bladefling_language']()));
};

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
