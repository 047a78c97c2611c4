# The project's version (from CMakeLists.txt) is the one every document names:
# the newest release of the metainfo and of both changelogs, and the manual
# pages. Run by CTest with -DVERSION=... -DSOURCE=...
set(expectations
    "data/org.vortak.Vortak.metainfo.xml|<release version=\"([^\"]+)\""
    "data/debian-changelog|^vortak \\(([^)]+)\\)"
    "CHANGELOG.md|## ([0-9.]+)"
    "data/man/vortak.1|\"Vortak ([0-9.]+)\""
    "data/man/vortak-cli.1|\"Vortak ([0-9.]+)\""
    "data/man/vortak-sim.1|\"Vortak ([0-9.]+)\""
    "data/man/vortak-scpi.1|\"Vortak ([0-9.]+)\"")
set(disagreements "")
foreach(expectation IN LISTS expectations)
  string(REPLACE "|" ";" parts "${expectation}")
  list(GET parts 0 file)
  list(GET parts 1 pattern)
  file(READ "${SOURCE}/${file}" text)
  if(NOT text MATCHES "${pattern}" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
    string(APPEND disagreements "\n  ${file} names ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(disagreements)
  message(FATAL_ERROR "the project is at version ${VERSION}, but${disagreements}")
endif()
message(STATUS "every document names version ${VERSION}")
