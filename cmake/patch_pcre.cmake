# Copies the fetched PCRE source to TARGET and applies the library's patch
# to the copy; the fetched tree itself is never changed, so a source fetched
# before any change of the patch gets it too. A patch that does not apply
# stops the build and leaves no copy behind.
# A new copy is configured afresh in BINARY, whose cache names the old one.
# Usage: cmake -DSOURCE=dir -DTARGET=dir -DBINARY=dir -DPATCH=file -DPATCH_EXECUTABLE=patch -P patch_pcre.cmake
set(staging "${TARGET}.staging")
file(REMOVE_RECURSE "${staging}" "${TARGET}" "${BINARY}/CMakeCache.txt")
file(COPY "${SOURCE}/" DESTINATION "${staging}")
# No fuzz: a source whose lines differ from those the patch was made against
# is refused rather than patched in a place nobody checked.
execute_process(
  COMMAND "${PATCH_EXECUTABLE}" -p1 --forward --batch --fuzz=0 -i "${PATCH}"
  WORKING_DIRECTORY "${staging}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${staging}")
  message(FATAL_ERROR "The library's patch ${PATCH} does not apply to the PCRE source in ${SOURCE}. "
    "Either the source is not Debian's pcre3 8.39 source as scripts/fetch_pcre.sh fetches it, "
    "or the patch was changed and no longer fits that source.\n${output}")
endif()
file(RENAME "${staging}" "${TARGET}")
