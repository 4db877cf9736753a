// The page's side of the game's program: functions the C++ code calls.
mergeInto(LibraryManager.library, {
  // The game has started (its first scene is in; the frames follow).
  bladefling_page_started: function() {
    if (Module['onGameStarted']) Module['onGameStarted']();
  },

  // The loop has stopped (the game quit): the page says so.
  bladefling_page_ended: function() {
    if (Module['onGameEnded']) Module['onGameEnded']();
    // The phone's back button leaves the page again.
    if (Module['releaseBackKey']) Module['releaseBackKey']();
  },

  // A script or a recording the page's address names, fetched before the
  // game starts into the game's file system at `path`. The address is the
  // page's own origin's (the game checks that first); a redirect elsewhere
  // is refused too. bladefling_fetched(address, ok) follows.
  bladefling_fetch_file__deps: ['$FS'],
  bladefling_fetch_file: function(address, path) {
    var url = UTF8ToString(address), file = UTF8ToString(path);
    function done(ok) {
      var size = lengthBytesUTF8(url) + 1, text = _malloc(size);
      stringToUTF8(url, text, size);
      Module['_bladefling_fetched'](text, ok ? 1 : 0);
      _free(text);
    }
    fetch(url, { credentials: 'same-origin', redirect: 'error', cache: 'no-store' })
      .then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        if (new URL(response.url).origin !== window.location.origin) throw new Error('another origin');
        return response.arrayBuffer();
      })
      .then(function(bytes) {
        try { FS.mkdir('/launch'); } catch (e) { /* there already */ }
        FS.writeFile(file, new Uint8Array(bytes));
        done(true);
      })
      .catch(function(error) {
        console.warn('bladefling: ' + url + ': ' + error.message);
        done(false);
      });
  },

  // The store is open: the game hears what the page found of the browser's
  // storage (web/page/pre.js), and from now on of every change.
  bladefling_page_store_ready: function() {
    bladeflingStorage.tell(bladeflingStorage.state, bladeflingStorage.error);
  },

  // The game cannot run here; the page shows why (the name of one of the
  // page's own texts, or a message as it stands).
  bladefling_page_failed: function(why) {
    if (Module['onGameFailed']) Module['onGameFailed'](UTF8ToString(why));
  },

  // Browsers keep audio suspended until the player touches the page, and
  // count only some events as that touch (a touchstart is not one; its
  // touchend is). Sounds the game starts before then are kept: they play,
  // from where the game is, once the audio runs. A phone may suspend it again
  // later (a call, another app): the next touch resumes it. While the page is
  // hidden the sound is held, and it comes back with the page.
  bladefling_unlock_audio_on_gesture__deps: ['$AL'],
  bladefling_unlock_audio_on_gesture: function() {
    // The audio contexts, for the page's tests that look at them: the
    // minifier renames the runtime's own globals.
    Module['AL'] = AL;
    function each(action) {
      for (var id in AL.contexts) {
        var audio = AL.contexts[id] && AL.contexts[id].audioCtx;
        if (audio) action(audio);
      }
    }
    function resume() {
      if (document.visibilityState === 'hidden') return;
      each(function(audio) { if (audio.state !== 'running' && audio.state !== 'closed') audio.resume(); });
    }
    ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click'].forEach(function(e) {
      window.addEventListener(e, resume, true);
    });
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') each(function(audio) { if (audio.state === 'running') audio.suspend(); });
      else resume();
    });
  },

  // The phone's vibrator, where the browser has one (not every browser does;
  // a desktop's may have the call and nothing to buzz). Elsewhere vibration
  // shakes the camera, as the desktop window does.
  bladefling_phone_vibrates: function() {
    return typeof navigator.vibrate === 'function' && matchMedia('(pointer: coarse)').matches ? 1 : 0;
  },
  bladefling_vibrate: function(milliseconds) {
    if (typeof navigator.vibrate !== 'function') return;
    try {
      navigator.vibrate(milliseconds);
    } catch (e) {
      // Some browsers throw where others quietly refuse: no buzz either way.
    }
  },
});
