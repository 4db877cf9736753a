# Gathers the page and what it loads into one folder (OUT): the page, the
# game's three files and the font faces it fetches later, the app manifest
# with its icons (ICONS: drawn by the icons tool), the service worker and the
# network clock's tiny file.
#
# Every file the page loads is asked for under an address that names its
# content (`bladefling.wasm?v=<hash>`): a server may let browsers keep such a
# file for good, and the service worker's cache is one version of the whole
# bundle, named by a hash of all of it. The page also learns the sizes of
# the files it downloads from here, for its progress bar: the server may send
# them compressed, and then Content-Length is not their size.
file(MAKE_DIRECTORY "${OUT}")

function(short_hash path out)
  file(SHA256 "${path}" hash)
  string(SUBSTRING "${hash}" 0 16 hash)
  set(${out} "${hash}" PARENT_SCOPE)
endfunction()

set(sizes "")
set(versions "")
set(precache "")
set(all "")
foreach(name bladefling.js bladefling.wasm bladefling.data)
  file(COPY "${BUILD}/${name}" DESTINATION "${OUT}")
  file(SIZE "${BUILD}/${name}" size)
  short_hash("${BUILD}/${name}" hash)
  string(APPEND sizes "\"${name}\": ${size}, ")
  string(APPEND versions "\"${name}\": \"${hash}\", ")
  string(APPEND precache "'${name}?v=${hash}', ")
  string(APPEND all "${hash}")
endforeach()

# The files the page fetches after its first frame (LATER: the slanted font
# faces), kept by the service worker with the rest; the page's progress bar
# counts only what the first frame waits for.
set(later "")
foreach(path ${LATER})
  get_filename_component(name "${path}" NAME)
  file(COPY "${path}" DESTINATION "${OUT}")
  short_hash("${path}" hash)
  string(APPEND versions "\"${name}\": \"${hash}\", ")
  string(APPEND precache "'${name}?v=${hash}', ")
  string(APPEND later "'${name}', ")
  string(APPEND all "${hash}")
  list(APPEND later_names "${name}")
endforeach()

file(READ "${ICONS}/theme.txt" theme)
string(STRIP "${theme}" theme)
foreach(icon icon-192 icon-512 icon-maskable-512 apple-touch-icon)
  file(COPY "${ICONS}/${icon}.png" DESTINATION "${OUT}")
  short_hash("${ICONS}/${icon}.png" hash)
  set(url_${icon} "${icon}.png?v=${hash}")
  string(APPEND all "${hash}")
endforeach()

file(READ "${PAGE}/manifest.webmanifest" manifest)
string(REPLACE "@THEME@" "${theme}" manifest "${manifest}")
string(REPLACE "@ICON192@" "${url_icon-192}" manifest "${manifest}")
string(REPLACE "@ICON512@" "${url_icon-512}" manifest "${manifest}")
string(REPLACE "@ICONMASK@" "${url_icon-maskable-512}" manifest "${manifest}")
file(WRITE "${OUT}/manifest.webmanifest" "${manifest}")
short_hash("${OUT}/manifest.webmanifest" manifest_hash)
string(APPEND precache "'manifest.webmanifest?v=${manifest_hash}', ")
string(APPEND all "${manifest_hash}")

# The network clock asks for this file only for its answer's Date header.
file(WRITE "${OUT}/clock.txt" "\n")

file(READ "${PAGE}/index.html" html)
string(REPLACE "/*@SIZES@*/" "${sizes}" html "${html}")
string(REPLACE "/*@VERSIONS@*/" "${versions}" html "${html}")
string(REPLACE "/*@FETCHED_LATER@*/" "${later}" html "${html}")
string(REPLACE "@THEME@" "${theme}" html "${html}")
string(REPLACE "@MANIFEST@" "manifest.webmanifest?v=${manifest_hash}" html "${html}")
string(REPLACE "@TOUCHICON@" "${url_apple-touch-icon}" html "${html}")
string(SHA256 page_hash "${html}")
file(READ "${PAGE}/sw.js" worker)
string(SHA256 worker_hash "${worker}")
string(SHA256 version "${all}${page_hash}${worker_hash}")
string(SUBSTRING "${version}" 0 16 version)
string(REPLACE "@VERSION@" "${version}" html "${html}")
string(REPLACE "/*@VERSION@*/" "${version}" worker "${worker}")
string(REPLACE "/*@FILES@*/" "${precache}" worker "${worker}")
file(WRITE "${OUT}/sw.js" "${worker}")
file(WRITE "${OUT}/index.html.tmp" "${html}")
file(RENAME "${OUT}/index.html.tmp" "${OUT}/index.html")

# Brotli and gzip copies beside every file that compresses, for servers that
# send a precompressed file to a browser that takes it (web/tools/serve.mjs
# does): made once here at the strongest settings, rather than by the server
# at every answer. The images are compressed already.
execute_process(
  COMMAND node "${CMAKE_CURRENT_LIST_DIR}/precompress.mjs" "${OUT}"
    bladefling.js bladefling.wasm bladefling.data ${later_names} index.html sw.js manifest.webmanifest
  RESULT_VARIABLE precompressed)
if(NOT precompressed EQUAL 0)
  message(FATAL_ERROR "the bundle's files could not be precompressed")
endif()
