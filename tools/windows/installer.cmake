# The Windows installer, made by CPack's NSIS generator (makensis runs on
# Linux too) from the script NSIS.template.in beside this file: what it
# installs, its pages and its entry among the installed programs are there.
set(CPACK_GENERATOR NSIS)
set(CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # CPack takes NSIS.template.in from here
set(CPACK_PACKAGE_FILE_NAME vortak-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vortak)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vortak)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME Vortak)
set(CPACK_NSIS_DISPLAY_NAME Vortak)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/app/vortak.ico) # made by app/
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/app/vortak.ico)
# Vortak has no web site of its own: the support link is its developers' address.
set(CPACK_NSIS_HELP_LINK "mailto:vortak@example.org")
set(CPACK_NSIS_CONTACT "vortak@example.org")
# Windows' version resources have four numbers.
set(CPACK_VORTAK_FILE_VERSION ${PROJECT_VERSION}.0)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE CPACK_VORTAK_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
# The helper the installer and the uninstaller run for what NSIS cannot do
# safely (tools/windows/setup): carried inside both, never installed.
set(CPACK_VORTAK_SETUP_HELPER ${PROJECT_BINARY_DIR}/tools/windows/setup/vortak-setup-helper.exe)
# makensis signs the helper's copy it carries, the uninstaller and the
# installer with it, when a certificate is named (see the script).
set(CPACK_VORTAK_SIGN ${PROJECT_SOURCE_DIR}/tools/windows/sign.sh)
set(CPACK_VORTAK_SIGNED_HELPER_DIR ${PROJECT_BINARY_DIR}/tools/windows/setup/signed)
set(CPACK_VORTAK_SIGNED_HELPER ${CPACK_VORTAK_SIGNED_HELPER_DIR}/vortak-setup-helper.exe)
