# Gathers the page and what it loads into one folder (OUT). The page learns
# the sizes of the files it downloads from here, for its progress bar: the
# server may send them compressed, and then Content-Length is not their size.
file(MAKE_DIRECTORY "${OUT}")
set(sizes "")
foreach(name bladefling.js bladefling.wasm bladefling.data)
  file(COPY "${BUILD}/${name}" DESTINATION "${OUT}")
  file(SIZE "${BUILD}/${name}" size)
  string(APPEND sizes "\"${name}\": ${size}, ")
endforeach()
file(READ "${PAGE}/index.html" html)
string(REPLACE "/*@SIZES@*/" "${sizes}" html "${html}")
file(WRITE "${OUT}/index.html.tmp" "${html}")
file(RENAME "${OUT}/index.html.tmp" "${OUT}/index.html")
