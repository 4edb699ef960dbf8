# cpack: the Debian packages, one for each install component (lib/CMakeLists.txt), under /usr, binaries stripped:
#   devpath               (component devpath)      the tool, its man page and bash completion
#   libpcidevicehook0.1   (component library)      the shared library under its soname
#   libpcidevicehook-dev  (component development)  headers, static library, CMake package, pkg-config file
#   pcidevicehook-efi     (component efi)          PciDeviceHook.efi and DevicePathServices.efi, as data
# Each carries /usr/share/doc/PACKAGE/copyright (machine-readable, from LICENSE) and changelog.Debian.gz
# (from cmake/debian/changelog); those are installed only into the packages, not by `cmake --install`.
set(PCIHOOK_PACKAGE_MAINTAINER "PciDeviceHook maintainers <maintainers@users.noreply.c-seed-c84f08cb.example>"
    CACHE STRING "Maintainer field of the Debian packages")
set(PCIHOOK_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/cmake/debian)

# The package version is the project's version and the Debian revision of the changelog's newest entry, which
# must be for this version.
file(STRINGS ${PCIHOOK_DEBIAN_DIR}/changelog PCIHOOK_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT PCIHOOK_CHANGELOG_HEAD MATCHES "^pcidevicehook \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: no 'pcidevicehook (VERSION-REVISION)' entry on its first line")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "cmake/debian/changelog's newest entry is for ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}: add an entry for it")
endif()
set(PCIHOOK_DEBIAN_REVISION ${CMAKE_MATCH_2})
set(PCIHOOK_PACKAGE_VERSION ${PROJECT_VERSION}-${PCIHOOK_DEBIAN_REVISION})

# The library package is named after the soname (libpcidevicehook.so.0.1: libpcidevicehook0.1).
get_target_property(PCIHOOK_PACKAGE_SOVERSION pcidevicehook SOVERSION)
set(PCIHOOK_PACKAGE_devpath devpath)
set(PCIHOOK_PACKAGE_library libpcidevicehook${PCIHOOK_PACKAGE_SOVERSION})
set(PCIHOOK_PACKAGE_development libpcidevicehook-dev)
set(PCIHOOK_PACKAGE_efi pcidevicehook-efi)
set(PCIHOOK_PACKAGE_COMPONENTS devpath library development)
if(PCIHOOK_BUILD_IMAGE)
  list(APPEND PCIHOOK_PACKAGE_COMPONENTS efi)
endif()

# copyright in the machine-readable format, its licence text taken from LICENSE: the text after the
# copyright line, each line indented by one space and an empty one written " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE PCIHOOK_LICENSE)
if(NOT PCIHOOK_LICENSE MATCHES "Copyright \\(c\\) ([0-9]+), ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE: no 'Copyright (c) YEAR, HOLDER' line followed by the licence text")
endif()
set(PCIHOOK_COPYRIGHT "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
string(REGEX REPLACE "\n+$" "" PCIHOOK_LICENSE_TEXT "${CMAKE_MATCH_3}")
string(REGEX REPLACE "\n\n" "\n.\n" PCIHOOK_LICENSE_TEXT "${PCIHOOK_LICENSE_TEXT}")
string(REGEX REPLACE "\n" "\n " PCIHOOK_LICENSE_TEXT " ${PCIHOOK_LICENSE_TEXT}")
file(WRITE ${CMAKE_BINARY_DIR}/debian/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${PCIHOOK_COPYRIGHT}\n"
     "License: BSD-2-Clause\n"
     "\n"
     "License: BSD-2-Clause\n"
     "${PCIHOOK_LICENSE_TEXT}\n")

set(PCIHOOK_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(OUTPUT ${PCIHOOK_CHANGELOG}
                   COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${PCIHOOK_DEBIAN_DIR}/changelog ${PCIHOOK_CHANGELOG}
                   DEPENDS ${PCIHOOK_DEBIAN_DIR}/changelog VERBATIM)
add_custom_target(debian-changelog ALL DEPENDS ${PCIHOOK_CHANGELOG})

foreach(Component IN LISTS PCIHOOK_PACKAGE_COMPONENTS)
  set(Package ${PCIHOOK_PACKAGE_${Component}})
  string(TOUPPER ${Component} Upper)
  set(CPACK_DEBIAN_${Upper}_PACKAGE_NAME ${Package})
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${PCIHOOK_CHANGELOG}
          DESTINATION share/doc/${Package} COMPONENT ${Component} EXCLUDE_FROM_ALL)
  install(FILES ${PCIHOOK_DEBIAN_DIR}/lintian-overrides DESTINATION share/lintian/overrides RENAME ${Package}
          COMPONENT ${Component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${PCIHOOK_PACKAGE_COMPONENTS})
set(CPACK_PACKAGE_NAME pcidevicehook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PCIHOOK_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SOURCE pcidevicehook)
# Multi-Arch: the library and its development files may be installed for several architectures at once (their
# files lie in the multiarch folder or are the same for all), the tool and the images answer for any. CPack
# (3.25) has no setting for the field, so it follows the Source field on a line of its own; the install test
# checks each package's field.
foreach(Component IN ITEMS devpath library development efi)
  string(TOUPPER ${Component} Upper)
  set(MultiArch foreign)
  if(Component MATCHES "^(library|development)$")
    set(MultiArch same)
  endif()
  set(CPACK_DEBIAN_${Upper}_PACKAGE_SOURCE "pcidevicehook\nMulti-Arch: ${MultiArch}")
endforeach()
set(CPACK_PACKAGE_VENDOR ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT ${PCIHOOK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install then sees the prefix /usr (and stages under DESTDIR), so the pkg-config file names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Runtime dependencies from dpkg-shlibdeps over each package's binaries; the library's shlibs file and its
# ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_PCIHOOK_LIBRARY_PACKAGE ${PCIHOOK_PACKAGE_library})
set(CPACK_POST_BUILD_SCRIPTS ${PCIHOOK_DEBIAN_DIR}/LdconfigTrigger.cmake)

set(CPACK_DEBIAN_DEVPATH_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DEVPATH_DESCRIPTION "UEFI device paths and boot entries between text and binary
devpath converts UEFI device paths between their text form, such as
PciRoot(0x0)/Pci(0x1F,0x2), and the bytes firmware keeps in boot variables,
explains a binary path node by node, decodes and builds load options and
lists the boot entries of an efivarfs folder without changing them.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "UEFI device paths between text and binary - shared library
libpcidevicehook converts UEFI device paths between their text form and their
binary form, node by node and whole, walks a binary path, and decodes and
encodes load options, for host programs written in C or C++.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${PCIHOOK_PACKAGE_library} (= ${PCIHOOK_PACKAGE_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "pkgconf")
if(PCIHOOK_BUILD_IMAGE)
  # The CMake package and the pkg-config file name the images' folder.
  string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS ", ${PCIHOOK_PACKAGE_efi} (= ${PCIHOOK_PACKAGE_VERSION})")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "UEFI device paths between text and binary - development files
libpcidevicehook converts UEFI device paths between their text form and their
binary form, node by node and whole, walks a binary path, and decodes and
encodes load options, for host programs written in C or C++.
.
This package holds the C headers, the static library, the CMake package
(find_package(PciDeviceHook)) and the pkg-config file (pcidevicehook).")

# The images are firmware for x86-64 machines, the same whichever machine puts them on a firmware volume.
set(CPACK_DEBIAN_EFI_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_EFI_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_EFI_DESCRIPTION "UEFI boot-service driver images: PCI device hook and device-path protocols
PciDeviceHook.efi publishes the PCI device hook protocol that a platform's PCI
enumeration calls, and holds a device-path text library; DevicePathServices.efi
publishes the standard device-path to-text, from-text and utilities protocols
on firmware that lacks them. Both are PE32+ images for x86-64 firmware, kept
as data under /usr/share/PciDeviceHook for a firmware volume or an EFI system
partition.")
include(CPack)
