# The resources every Windows program of Vortak carries: its version for
# Explorer's Details tab, the manifest Windows reads before it starts it,
# and, for the window, its icon.
#   vortak_windows_resources(<target> <description> [ICON <file.ico>])
function(vortak_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" ICON "")
  set(VORTAK_RC_NAME ${target})
  set(VORTAK_RC_DESCRIPTION "${description}")
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VORTAK_RC_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  set(VORTAK_RC_MANIFEST ${PROJECT_SOURCE_DIR}/tools/windows/resources/program.manifest)
  set(VORTAK_RC_ICON "")
  if(arg_ICON)
    set(VORTAK_RC_ICON "1 ICON \"${arg_ICON}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/tools/windows/resources/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${VORTAK_RC_MANIFEST};${arg_ICON}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
