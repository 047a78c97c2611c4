# Run by cmake --install (and by CPack) after data/CMakeLists.txt has set
# unit_source, unit_made and bindir: makes the service unit for the prefix of
# this installation and installs it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_folder /lib/systemd/system)
else()
  set(unit_folder "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
endif()
if(IS_ABSOLUTE "${bindir}")
  set(vortak_scpi_program "${bindir}/vortak-scpi")
else()
  set(vortak_scpi_program "${CMAKE_INSTALL_PREFIX}/${bindir}/vortak-scpi")
endif()
configure_file("${unit_source}" "${unit_made}" @ONLY)
file(INSTALL DESTINATION "${unit_folder}" TYPE FILE FILES "${unit_made}")
