# Box2D 2.4.1, compiled from Debian's source package (scripts/setup unpacks it
# into .cache/debian-src) for the desktop and the browser alike, under the
# target name box2d::box2d. One source and one set of rules on both is what
# lets a recording made on one play out the same on the other: its sinf, cosf,
# atan2f and expf are the engine's (box2d_math.h), and floating-point
# contraction is off for it as for everything else.

set(BLADEFLING_DEBIAN_SRC "${CMAKE_SOURCE_DIR}/.cache/debian-src" CACHE PATH "Unpacked Debian source packages")
set(box2d_src "${BLADEFLING_DEBIAN_SRC}/box2d-2.4.1")
if(NOT EXISTS "${box2d_src}/src")
  message(FATAL_ERROR "The Box2D 2.4.1 sources are missing from ${BLADEFLING_DEBIAN_SRC}: run scripts/setup")
endif()

file(GLOB_RECURSE box2d_sources "${box2d_src}/src/*.cpp")
add_library(box2d_bladefling STATIC ${box2d_sources})
target_include_directories(box2d_bladefling SYSTEM PUBLIC "${box2d_src}/include")
target_include_directories(box2d_bladefling PRIVATE "${box2d_src}/src")
target_compile_options(box2d_bladefling PRIVATE -w)
# Public: Box2D's headers call sinf and cosf in inline functions, which land in
# whatever file includes them.
target_compile_options(box2d_bladefling PUBLIC
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/box2d_math.h>")
target_link_libraries(box2d_bladefling PUBLIC det_math)
add_library(box2d::box2d ALIAS box2d_bladefling)
