# The Windows installer, made by CPack's NSIS generator (makensis runs on
# Linux too): Vortak in Program Files, a Start-menu entry with its icon, and
# an uninstaller that Windows lists among the installed programs.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME vortak-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vortak)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vortak)
set(CPACK_PACKAGE_EXECUTABLES vortak Vortak) # the Start-menu entry
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME Vortak)
set(CPACK_NSIS_DISPLAY_NAME Vortak)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/app/vortak.ico) # made by app/
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/app/vortak.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME vortak.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer, like the programs it installs: it runs where only
# 64-bit programs can (such as a Wine without its 32-bit part).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
