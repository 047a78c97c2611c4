# What the Windows programs need beside them to start on a machine without Qt
# or MinGW: the Qt libraries they link, the platform and style plugins Qt
# loads from the programs' folder, MinGW's C++ runtime, and the licences of
# all of it. Included by the top CMakeLists.txt for a Windows build;
# `cmake --install` then yields a folder that runs as it stands.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets SerialPort Network)

foreach(library Core Gui Widgets SerialPort Network)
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
# the same sources state them, with Windows line ends for Notepad. Debian's
# texts point to /usr/share/common-licenses, which Windows lacks: the copies
# point to texts shipped beside them instead.
set(licences
    "/usr/share/common-licenses/LGPL-3=LGPL-3.0.txt"
    "/usr/share/common-licenses/GPL-3=GPL-3.0.txt"
    "/usr/share/doc/libqt6core6/copyright=Qt-Base.txt"
    "/usr/share/doc/libqt6serialport6/copyright=Qt-SerialPort.txt"
    "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright=GCC-runtime.txt"
    "/usr/share/doc/mingw-w64-x86-64-dev/copyright=MinGW-w64.txt"
    "${PROJECT_SOURCE_DIR}/tools/windows/licenses/README.txt=README.txt"
    "${PROJECT_SOURCE_DIR}/tools/windows/licenses/Qt-build.txt=Qt-build.txt")

# The name a text of /usr/share/common-licenses ships as (GPL, a link to
# GPL-3, as GPL-3.0.txt).
function(vortak_shipped_licence common out)
  file(REAL_PATH /usr/share/common-licenses/${common} real)
  get_filename_component(name ${real} NAME)
  if(name MATCHES "^L?GPL-3$")
    set(name ${name}.0)
  endif()
  set(${out} ${name}.txt PARENT_SCOPE)
endfunction()

set(cited_licences)
foreach(licence ${licences})
  string(REPLACE "=" ";" licence ${licence})
  list(GET licence 0 source)
  list(GET licence 1 name)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "no ${source}, whose text ${name} is: is its Debian package installed?")
  endif()
  file(READ ${source} text)
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]" cited "${text}")
  foreach(path ${cited})
    string(REPLACE "/usr/share/common-licenses/" "" common ${path})
    vortak_shipped_licence(${common} shipped)
    string(REGEX REPLACE "${path}([^A-Za-z0-9.+-]|\\.[^A-Za-z0-9])" "${shipped}\\1" text "${text}")
    list(APPEND cited_licences ${common})
  endforeach()
  string(REGEX REPLACE "On Debian (GNU/Linux )?systems" "With Vortak" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/licenses/${name} "${text}")
  install(FILES ${PROJECT_BINARY_DIR}/licenses/${name}
          DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
endforeach()

# Each text cited, beside the others (the GPL and the LGPL version 3 are
# there already).
list(REMOVE_DUPLICATES cited_licences)
foreach(common ${cited_licences})
  vortak_shipped_licence(${common} shipped)
  if(shipped MATCHES "^L?GPL-3.0.txt$")
    continue()
  endif()
  file(READ /usr/share/common-licenses/${common} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/licenses/${shipped} "${text}")
  install(FILES ${PROJECT_BINARY_DIR}/licenses/${shipped}
          DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
endforeach()

# Signed (tools/windows/sign.sh, when a certificate is named) as the last
# step of the install, once stripped: every program in the folder.
install(CODE "file(GLOB programs \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/*.exe\")
  execute_process(COMMAND sh \"${PROJECT_SOURCE_DIR}/tools/windows/sign.sh\" \${programs}
                  COMMAND_ERROR_IS_FATAL ANY)")
