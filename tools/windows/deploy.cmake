# What the Windows programs need beside them to start on a machine without Qt
# or MinGW: the Qt libraries they link, the platform and style plugins Qt
# loads from the programs' folder, MinGW's C++ runtime, and the licences of
# all of it. Included by the top CMakeLists.txt for a Windows build;
# `cmake --install` then yields a folder that runs as it stands.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets SerialPort)

foreach(library Core Gui Widgets SerialPort)
  install(FILES $<TARGET_FILE:Qt6::${library}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)

# The compiler knows where its own runtime lies. Debian ships it with its
# debugging sections (libstdc++-6.dll: 23.7 MB, 2 MB without), which the
# installed copies shed.
set(runtimes libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
foreach(runtime ${runtimes})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime} is")
  endif()
  file(REAL_PATH "${found}" found)
  install(FILES ${found} DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${runtime}\"
    COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME LICENSE.txt)

# The licences of what ships beside the programs, as Debian's packages of
# the same sources state them, with Windows line ends for Notepad.
set(licences
    "/usr/share/common-licenses/LGPL-3=LGPL-3.0.txt"
    "/usr/share/common-licenses/GPL-3=GPL-3.0.txt"
    "/usr/share/doc/libqt6core6/copyright=Qt-Base.txt"
    "/usr/share/doc/libqt6serialport6/copyright=Qt-SerialPort.txt"
    "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright=GCC-runtime.txt"
    "/usr/share/doc/mingw-w64-x86-64-dev/copyright=MinGW-w64.txt"
    "${PROJECT_SOURCE_DIR}/tools/windows/licenses/README.txt=README.txt")
foreach(licence ${licences})
  string(REPLACE "=" ";" licence ${licence})
  list(GET licence 0 source)
  list(GET licence 1 name)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "no ${source}, whose text ${name} is: is its Debian package installed?")
  endif()
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/licenses/${name} "${text}")
  install(FILES ${PROJECT_BINARY_DIR}/licenses/${name}
          DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
endforeach()
