# The engine's, the game's, the content's and the bot's test programs, built for the browser's
# WebAssembly and run on node, so the rules are checked on the platform the
# players have. Left out are only the tests of what the page cannot have:
# other processes (fork, the desktop browser launcher), threads, and the
# loopback HTTP server the desktop client is tested against (the page's
# client is the browser's own fetch, which the browser test exercises).

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(web_test_filter_engine
  # another process or thread (a writer killed mid-write, another user's process)
  "StoreFile.AWriterKilledRightAfterWritingLosesNothing"
  "StoreFile.AKillAtAnyDiskWriteOfATransactionLeavesAllOrNone"
  "StoreFile.AReadOnlyStoreIsLoadedWithOneWarning"
  # a second game on one store: the desktop's lock file (the page keeps a lock of its own)
  "StoreFile.ASecondGameOnOneStoreReadsItAndNeverWritesIt"
  "ScheduleTest.RoutineWaitsForAPendingValueCompletedElsewhere"
  "ApplicationTest.TheBrowserGetsTheAddressAsOneArgumentWithoutAShell"
  # OpenAL Soft's wave-file output: the page's OpenAL is the browser's Web Audio
  "AudioDeviceTest.*"
  # the desktop HTTP client against a loopback server
  "HttpTest.*")
set(web_test_filter_game
  # the daily chest against a network clock on a loopback server
  "ChestTest.*"
  # the game's writes killed mid-way, in another process
  "KilledWriter.*")

function(bladefling_web_test dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  set(target web_${dir}_tests)
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/engine/src)
  # SQLite too: the store tests reach under it (tests/support/disk_faults.hpp).
  target_link_libraries(${target} PRIVATE ${ARGN} SQLite::SQLite3 gtest gtest_main gmock)
  target_compile_definitions(${target} PRIVATE BLADEFLING_TESTING
    BLADEFLING_EXE="bladefling" BLADEFLING_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    BLADEFLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The machine's files as they are (the tests make temporary folders and read
  # the language files); the exit code is the tests' verdict.
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
  # Linked as the page is, catching only where the code catches (gtest's own
  # catches among them), so the tests check that the page's catches are kept.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    RULE_LAUNCH_LINK "${BLADEFLING_CATCHING_LINK}" LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/catching.py)
  list(JOIN web_test_filter_${dir} ":" excluded)
  set(filter "")
  if(excluded)
    set(filter "--gtest_filter=-${excluded}")
  endif()
  # From the source tree, where the engine finds "data" as the page does.
  add_test(NAME web_${dir}_tests COMMAND node ${CMAKE_BINARY_DIR}/tests/${target}.js ${filter}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(web_${dir}_tests PROPERTIES TIMEOUT 900)
endfunction()


# box2d too: the physics tests reach under the wrapper (engine/src/physics).
bladefling_web_test(engine engine nlohmann_json::nlohmann_json box2d::box2d)
# box2d's headers for all of them: the testing header shows the physics world's state.
bladefling_web_test(game content box2d::box2d)
bladefling_web_test(content content box2d::box2d)
# The world labels' layout is tested as the renderer runs it, and its header
# names GL types.
target_include_directories(web_content_tests SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/sysinc)
bladefling_web_test(bot bot box2d::box2d)

# The bundle in headless Chromium, and in Firefox and WebKit on an X server
# of the test's own (web/tests), against a loopback server.
# Its packages come from web/package-lock.json (scripts/setup: npm ci).
# One file at a time: they play in real time.
add_test(NAME web_browser COMMAND node --test --test-concurrency=1 ${CMAKE_SOURCE_DIR}/web/tests/)
set_tests_properties(web_browser PROPERTIES
  ENVIRONMENT "BLADEFLING_BUNDLE=${CMAKE_BINARY_DIR}/bundle"
  TIMEOUT 600
  # It plays in real time: it gets the machine to itself.
  RUN_SERIAL ON)
