# PCRE 8.x compiled once per build tree from the source that
# scripts/fetch_pcre.sh puts in .deps/pcre-source, and linked statically into
# the library: its matcher keeps backtracking frames on the heap
# (PCRE_NO_RECURSE), which Debian's shared libpcre does not, and its symbols
# stay private to the library. The build itself downloads nothing.
include(ExternalProject)

set(VYX_PCRE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/.deps/pcre-source"
  CACHE PATH "PCRE 8.x source tree (fetched by scripts/fetch_pcre.sh)")
if(NOT EXISTS "${VYX_PCRE_SOURCE_DIR}/pcre.h.in")
  message(FATAL_ERROR "No PCRE source in ${VYX_PCRE_SOURCE_DIR}: run scripts/setup.sh "
    "(or scripts/fetch_pcre.sh) first, or set VYX_PCRE_SOURCE_DIR.")
endif()

set(VYX_PCRE_BINARY_DIR "${CMAKE_BINARY_DIR}/pcre")
set(VYX_PCRE_LIBRARY "${VYX_PCRE_BINARY_DIR}/${CMAKE_STATIC_LIBRARY_PREFIX}pcre${CMAKE_STATIC_LIBRARY_SUFFIX}")

# Only the 8-bit C library; the results of regexp depend on each setting
# below. PCRE's own code is not instrumented by the sanitizer builds.
ExternalProject_Add(vyx_pcre_build
  SOURCE_DIR "${VYX_PCRE_SOURCE_DIR}"
  BINARY_DIR "${VYX_PCRE_BINARY_DIR}"
  CMAKE_ARGS
    -Wno-dev
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_FLAGS=-fvisibility=hidden
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DBUILD_SHARED_LIBS=OFF
    -DPCRE_BUILD_PCRE8=ON
    -DPCRE_BUILD_PCRE16=OFF
    -DPCRE_BUILD_PCRE32=OFF
    -DPCRE_BUILD_PCRECPP=OFF
    -DPCRE_BUILD_PCREGREP=OFF
    -DPCRE_BUILD_TESTS=OFF
    -DPCRE_SUPPORT_LIBZ=OFF
    -DPCRE_SUPPORT_LIBBZ2=OFF
    -DPCRE_SUPPORT_LIBREADLINE=OFF
    -DPCRE_SUPPORT_LIBEDIT=OFF
    -DPCRE_NO_RECURSE=ON
    -DPCRE_SUPPORT_UTF=ON
    -DPCRE_SUPPORT_UNICODE_PROPERTIES=ON
    -DPCRE_SUPPORT_JIT=OFF
    -DPCRE_LINK_SIZE=2
    -DPCRE_PARENS_NEST_LIMIT=250
    -DPCRE_NEWLINE=LF
    -DPCRE_SUPPORT_BSR_ANYCRLF=OFF
    -DPCRE_MATCH_LIMIT=10000000
    -DPCRE_MATCH_LIMIT_RECURSION=10000000
    -DPCRE_SHOW_REPORT=OFF
  INSTALL_COMMAND ""
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON
  BUILD_BYPRODUCTS "${VYX_PCRE_LIBRARY}"
)

# pcre.h is generated into the build folder.
file(MAKE_DIRECTORY "${VYX_PCRE_BINARY_DIR}")
add_library(vyx_pcre STATIC IMPORTED GLOBAL)
set_target_properties(vyx_pcre PROPERTIES
  IMPORTED_LOCATION "${VYX_PCRE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${VYX_PCRE_BINARY_DIR}"
  INTERFACE_COMPILE_DEFINITIONS PCRE_STATIC)
add_dependencies(vyx_pcre vyx_pcre_build)
