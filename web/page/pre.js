// Runs inside the game's program before it starts: the saved progress, the
// back key, and the state dump for the page.

// ---- Saved progress --------------------------------------------------------
// The store's SQLite file lives in /persist, a folder kept in the browser's
// IndexedDB. It is read back before the program starts, and written back
// after every frame in which a file there changed, and at once when the page
// is hidden or closed (a phone may end a hidden page without warning).
var bladeflingStorage = {
  dirty: false,
  running: false,
  warned: false,
  folder: '/persist',

  touches: function(path) {
    return typeof path === 'string' && (path === this.folder || path.indexOf(this.folder + '/') === 0);
  },

  // Marks the folder changed whenever the file system writes to it.
  watch: function() {
    var storage = this;
    function wrap(name, pathOf) {
      var original = FS[name];
      FS[name] = function() {
        if (storage.touches(pathOf.apply(null, arguments))) storage.dirty = true;
        return original.apply(FS, arguments);
      };
    }
    var streamPath = function(stream) { return stream && stream.path; };
    var fdPath = function(fd) { var s = FS.getStream(fd); return s && s.path; };
    var path = function(p) { return p; };
    wrap('write', streamPath);
    wrap('ftruncate', fdPath);
    wrap('truncate', path);
    wrap('unlink', path);
    wrap('rmdir', path);
    wrap('rename', path);
    wrap('mknod', path);
  },

  flush: function() {
    if (this.running || !this.dirty) return;
    var storage = this;
    this.dirty = false;
    this.running = true;
    FS.syncfs(false, function(error) {
      storage.running = false;
      if (error) {
        storage.dirty = true;  // tried again after the next frame
        if (!storage.warned) console.warn('bladefling: progress could not be saved: ' + error);
        storage.warned = true;
        return;
      }
      // Changed again while it was being written.
      if (storage.dirty) storage.flush();
    });
  },
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir(bladeflingStorage.folder);
  FS.mount(IDBFS, {}, bladeflingStorage.folder);
  addRunDependency('bladefling-storage');
  FS.syncfs(true, function(error) {
    if (error) console.warn('bladefling: saved progress could not be read: ' + error);
    bladeflingStorage.watch();
    removeRunDependency('bladefling-storage');
  });
});
Module['postMainLoop'] = function() { bladeflingStorage.flush(); };
document.addEventListener('visibilitychange', function() {
  if (document.visibilityState === 'hidden') bladeflingStorage.flush();
});
window.addEventListener('pagehide', function() { bladeflingStorage.flush(); });

// ---- The back key ----------------------------------------------------------
// A phone has no Escape: its back button (or gesture) goes back in the
// page's history. The page keeps one entry of its own on top; going back
// from it is the back key, and the entry is put back for the next press.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function() {
  var marker = { bladefling: 'game' };
  if (!(history.state && history.state.bladefling)) history.pushState(marker, '');
  window.addEventListener('popstate', function() {
    if (history.state && history.state.bladefling) return;
    history.pushState(marker, '');
    Module['_bladefling_back']();
  });
  // After a frame of the game's own, any writes of its start are saved too.
  bladeflingStorage.flush();
});

// ---- The state, for the page -----------------------------------------------
Module['dump'] = function() {
  return JSON.parse(UTF8ToString(Module['_bladefling_dump']()));
};
