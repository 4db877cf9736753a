# The libraries of the browser build, under the same target names the desktop
# build finds on the system. SQLite is compiled from Debian's source package
# (scripts/setup unpacks it into .cache/debian-src), as Box2D is on both
# platforms (engine/box2d/box2d.cmake); GL, OpenAL and the window come with
# emscripten; header-only libraries from Debian's packages.

set(BLADEFLING_DEBIAN_SRC "${CMAKE_SOURCE_DIR}/.cache/debian-src" CACHE PATH "Unpacked Debian source packages")
file(GLOB sqlite_src_dirs "${BLADEFLING_DEBIAN_SRC}/sqlite3-3.*")
if(NOT sqlite_src_dirs)
  message(FATAL_ERROR "The SQLite sources are missing from ${BLADEFLING_DEBIAN_SRC}: run scripts/setup")
endif()
list(GET sqlite_src_dirs 0 sqlite_src)

# Exceptions are C++ exceptions in JavaScript (the wasm proposal links but draws
# nothing in this emscripten). Every object and the link agree on it.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Catching them costs code in every function that might, so only the functions
# that catch keep it: a program linked through this launcher is linked twice,
# the first time to read from its own optimised code which functions those
# are (web/tools/catching.py).
find_program(LLVM_DIS NAMES llvm-dis-14 llvm-dis REQUIRED)
set(BLADEFLING_CATCHING_LINK /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tools/catching.py --llvm-dis ${LLVM_DIS} --)
list(JOIN BLADEFLING_CATCHING_LINK " " BLADEFLING_CATCHING_LINK)
# This clang has coroutines only under std::experimental; web/compat brings
# them into std and the warning about that spelling goes. What else of C++20
# its library lacks, web/compat/std_compat.hpp gives every source.
add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/std_compat.hpp>")
# Small beats fast for a page that a phone downloads. Optimised across the
# whole program at its link (LTO), the page's program is a twelfth smaller:
# code only some other program of the build calls goes.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Oz> $<$<CONFIG:Release>:-flto>)

# Headers that emscripten lacks, taken from the system one by one (never the
# whole system include folder: its C library is not this one).
set(sysinc "${CMAKE_BINARY_DIR}/sysinc")
file(MAKE_DIRECTORY "${sysinc}/GL")
file(COPY /usr/include/GL/glcorearb.h DESTINATION "${sysinc}/GL")
file(CREATE_LINK /usr/include/nlohmann "${sysinc}/nlohmann" SYMBOLIC)
file(CREATE_LINK /usr/include/CLI "${sysinc}/CLI" SYMBOLIC)

add_library(Threads::Threads INTERFACE IMPORTED)  # no threads on the page

add_library(glfw INTERFACE IMPORTED)
add_library(OpenGL::GL INTERFACE IMPORTED)
# The renderer takes the GL entry points by name; WebGL 2 is OpenGL ES 3.0.
target_compile_definitions(OpenGL::GL INTERFACE GL_GLEXT_PROTOTYPES)
target_include_directories(OpenGL::GL SYSTEM INTERFACE "${sysinc}")
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(CURL::libcurl INTERFACE IMPORTED)
target_link_options(CURL::libcurl INTERFACE -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${sysinc}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${sysinc}")

# What of SQL the store's few plain statements (one table, upserts, deletes,
# transactions, the journal and sync pragmas, a quick check) never use, left
# out of the page's program: bytes a phone would download for nothing. Most
# of these take SQL's grammar with them, so the one-file form is generated
# with them as well as compiled with them.
set(sqlite_omitted
  SQLITE_OMIT_ALTER_TABLE SQLITE_OMIT_ANALYZE SQLITE_OMIT_AUTHORIZATION SQLITE_OMIT_AUTOINCREMENT
  SQLITE_OMIT_AUTOVACUUM SQLITE_OMIT_CHECK SQLITE_OMIT_COMPOUND_SELECT SQLITE_OMIT_CTE
  SQLITE_OMIT_DATETIME_FUNCS SQLITE_OMIT_EXPLAIN SQLITE_OMIT_FOREIGN_KEY SQLITE_OMIT_GENERATED_COLUMNS
  SQLITE_OMIT_INCRBLOB SQLITE_OMIT_REINDEX SQLITE_OMIT_TRIGGER SQLITE_OMIT_VACUUM SQLITE_OMIT_VIEW
  SQLITE_OMIT_VIRTUALTABLE SQLITE_OMIT_WINDOWFUNC SQLITE_OMIT_AUTOMATIC_INDEX SQLITE_OMIT_LOCALTIME
  SQLITE_OMIT_TCL_VARIABLE SQLITE_OMIT_XFER_OPT SQLITE_OMIT_POPEN SQLITE_OMIT_SCHEMA_VERSION_PRAGMAS
  SQLITE_UNTESTABLE SQLITE_OMIT_BLOB_LITERAL SQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA SQLITE_OMIT_FLAG_PRAGMAS
  SQLITE_OMIT_LIKE_OPTIMIZATION SQLITE_OMIT_OR_OPTIMIZATION SQLITE_OMIT_BETWEEN_OPTIMIZATION
  SQLITE_OMIT_DESERIALIZE SQLITE_OMIT_HEX_INTEGER SQLITE_OMIT_TRUNCATE_OPTIMIZATION
  SQLITE_OMIT_MEMORYDB SQLITE_OMIT_BUILTIN_TEST)
list(TRANSFORM sqlite_omitted PREPEND "-D" OUTPUT_VARIABLE sqlite_omit_flags)
list(JOIN sqlite_omit_flags " " sqlite_omit_flags)

# SQLite's one-file form is generated from its source tree (needs tclsh).
set(sqlite_gen "${CMAKE_BINARY_DIR}/sqlite")
add_custom_command(
  OUTPUT "${sqlite_gen}/sqlite3.c" "${sqlite_gen}/sqlite3.h"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${sqlite_gen}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${sqlite_gen}"
  COMMAND ${CMAKE_COMMAND} -E chdir "${sqlite_gen}" sh "${sqlite_src}/configure" --quiet > /dev/null
  COMMAND ${CMAKE_COMMAND} -E chdir "${sqlite_gen}" make -s sqlite3.c "OPTS=${sqlite_omit_flags}" > /dev/null
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Generating the SQLite amalgamation"
  VERBATIM)
add_library(sqlite_web STATIC "${sqlite_gen}/sqlite3.c")
target_include_directories(sqlite_web SYSTEM PUBLIC "${sqlite_gen}")
target_compile_options(sqlite_web PRIVATE -w)
# One thread, no extensions to load; no write-ahead log, whose shared-memory
# index the page's file system cannot map: the store falls back to a rollback
# journal, and each write is still one durable transaction. Nor what the
# store's few plain statements never use (JSON, UTF-16, tracing, ...): bytes
# a phone would download for nothing.
target_compile_definitions(sqlite_web PRIVATE
  SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_WAL SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE SQLITE_OMIT_PROGRESS_CALLBACK SQLITE_DQS=0
  SQLITE_OMIT_JSON SQLITE_OMIT_DECLTYPE SQLITE_OMIT_UTF16 SQLITE_OMIT_COMPLETE SQLITE_OMIT_GET_TABLE
  SQLITE_OMIT_TRACE SQLITE_OMIT_INTROSPECTION_PRAGMAS SQLITE_MAX_EXPR_DEPTH=0 SQLITE_LIKE_DOESNT_MATCH_BLOBS
  ${sqlite_omitted})
add_library(SQLite::SQLite3 ALIAS sqlite_web)

if(BLADEFLING_TESTS)
  enable_testing()  # here, at the top of the tree, so ctest finds web/'s tests
endif()
