# PCRE 8.x compiled once per build tree from the source that
# scripts/fetch_pcre.sh puts in .deps/pcre-source, patched (private_pcre.patch)
# in a copy of its own, and linked statically into the library: its matcher
# keeps backtracking frames on the heap (PCRE_NO_RECURSE), which Debian's
# shared libpcre does not, its compiler asks the stack guard wherever it
# recurses, and its symbols stay private to the library. The build itself
# downloads nothing.
include(ExternalProject)

set(VYX_PCRE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/.deps/pcre-source"
  CACHE PATH "PCRE 8.x source tree (fetched by scripts/fetch_pcre.sh)")
if(NOT EXISTS "${VYX_PCRE_SOURCE_DIR}/pcre.h.in")
  message(FATAL_ERROR "No PCRE source in ${VYX_PCRE_SOURCE_DIR}: run scripts/setup.sh "
    "(or scripts/fetch_pcre.sh) first, or set VYX_PCRE_SOURCE_DIR.")
endif()

find_program(VYX_PATCH_EXECUTABLE patch)
if(NOT VYX_PATCH_EXECUTABLE)
  message(FATAL_ERROR "No patch program: run scripts/setup.sh first.")
endif()

set(VYX_PCRE_PATCH "${CMAKE_CURRENT_LIST_DIR}/private_pcre.patch")
set(VYX_PCRE_PATCHED_DIR "${CMAKE_BINARY_DIR}/pcre-source")
set(VYX_PCRE_BINARY_DIR "${CMAKE_BINARY_DIR}/pcre")
set(VYX_PCRE_LIBRARY "${VYX_PCRE_BINARY_DIR}/${CMAKE_STATIC_LIBRARY_PREFIX}pcre${CMAKE_STATIC_LIBRARY_SUFFIX}")

# PCRE's own code is not instrumented by the sanitizer builds; the fuzzing
# build gives it coverage counters, so that the fuzzer can steer patterns
# into the compiler's paths.
set(VYX_PCRE_C_FLAGS -fvisibility=hidden)
if(VYX_FUZZ)
  string(APPEND VYX_PCRE_C_FLAGS " -fsanitize=fuzzer-no-link")
endif()

# Only the 8-bit C library; the results of regexp depend on each setting
# below.
set(VYX_PCRE_CMAKE_ARGS
  -Wno-dev
  # PCRE 8.39 asks for CMake 2.8, which CMake 4 refuses without this.
  -DCMAKE_POLICY_VERSION_MINIMUM=3.5
  -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_C_FLAGS=${VYX_PCRE_C_FLAGS}"
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DBUILD_SHARED_LIBS=OFF
  -DPCRE_BUILD_PCRE8=ON
  -DPCRE_BUILD_PCRE16=OFF
  -DPCRE_BUILD_PCRE32=OFF
  -DPCRE_BUILD_PCRECPP=OFF
  -DPCRE_BUILD_PCREGREP=OFF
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
)

# pcretest, PCRE's own test program, is built from the patched copy beside
# the library, and from the fetched source as it is in a tree of its own, so
# that a test can compare the two on PCRE's test inputs (tests/CMakeLists.txt).
# Not in the sanitizer or fuzzing builds: the comparison runs once.
set(VYX_PCRE_PCRETEST OFF)
if(VYX_PCRE_OUTPUT_TEST AND NOT VYX_SANITIZE AND NOT VYX_FUZZ)
  set(VYX_PCRE_PCRETEST ON)
endif()

ExternalProject_Add(vyx_pcre_build
  SOURCE_DIR "${VYX_PCRE_PATCHED_DIR}"
  BINARY_DIR "${VYX_PCRE_BINARY_DIR}"
  DOWNLOAD_COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${VYX_PCRE_SOURCE_DIR}" "-DTARGET=${VYX_PCRE_PATCHED_DIR}"
    "-DBINARY=${VYX_PCRE_BINARY_DIR}"    "-DPATCH=${VYX_PCRE_PATCH}" "-DPATCH_EXECUTABLE=${VYX_PATCH_EXECUTABLE}"
    -P "${CMAKE_CURRENT_LIST_DIR}/patch_pcre.cmake"
  UPDATE_COMMAND ""
  CMAKE_ARGS ${VYX_PCRE_CMAKE_ARGS} -DPCRE_BUILD_TESTS=${VYX_PCRE_PCRETEST}
  INSTALL_COMMAND ""
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON
  BUILD_BYPRODUCTS "${VYX_PCRE_LIBRARY}"
)

if(VYX_PCRE_PCRETEST)
  set(VYX_PCRE_PATCHED_PCRETEST "${VYX_PCRE_BINARY_DIR}/pcretest")
  set(VYX_PCRE_UNPATCHED_PCRETEST "${CMAKE_BINARY_DIR}/pcre-unpatched/pcretest")
  # Built out of the source tree, which PCRE's build leaves untouched; make
  # sees to a new fetch.
  ExternalProject_Add(vyx_pcre_unpatched_build
    SOURCE_DIR "${VYX_PCRE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/pcre-unpatched"
    DOWNLOAD_COMMAND ""
    UPDATE_COMMAND ""
    CMAKE_ARGS ${VYX_PCRE_CMAKE_ARGS} -DPCRE_BUILD_TESTS=ON
    BUILD_COMMAND "${CMAKE_COMMAND}" --build . --target pcretest
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_OUTPUT_ON_FAILURE ON
    BUILD_BYPRODUCTS "${VYX_PCRE_UNPATCHED_PCRETEST}"
  )
endif()

# What recurses on the machine stack in the library's calls (pcre_compile2
# and pcre_exec): in pcre_compile.c, compile_regex and compile_branch (PCRE
# asks the guard once per nesting level), and could_be_empty_branch,
# find_fixedlength, compare_opcodes, is_anchored, is_startline and
# find_firstassertedchar, which the patch has ask it at their entry;
# add_to_class and add_list_to_class call each other at most two levels deep
# (caseless ranges drop the caseless option for their nested call), a few
# hundred bytes well within the guard's reserve. pcre_exec's matcher keeps
# its frames on the heap in this build; pcre_study and pcre_dfa_exec, which
# recurse, are never called.
#
# A change of the patch, or a new fetch, copies and patches afresh, and so
# rebuilds PCRE.
ExternalProject_Add_StepDependencies(vyx_pcre_build download
  "${VYX_PCRE_PATCH}" "${CMAKE_CURRENT_LIST_DIR}/patch_pcre.cmake"
  "${VYX_PCRE_SOURCE_DIR}/pcre_compile.c" "${VYX_PCRE_SOURCE_DIR}/pcre_internal.h")

# pcre.h is generated into the build folder.
file(MAKE_DIRECTORY "${VYX_PCRE_BINARY_DIR}")
add_library(vyx_pcre STATIC IMPORTED GLOBAL)
set_target_properties(vyx_pcre PROPERTIES
  IMPORTED_LOCATION "${VYX_PCRE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${VYX_PCRE_BINARY_DIR}"
  INTERFACE_COMPILE_DEFINITIONS PCRE_STATIC)
add_dependencies(vyx_pcre vyx_pcre_build)
