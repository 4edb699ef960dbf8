# cpack: one Debian package, pcidevicehook, of everything the install rules put in place (devpath, its man
# page and completion, the library, its headers and CMake and pkg-config files, the images as data) under
# /usr, with its binaries stripped. Its dependencies come from dpkg-shlibdeps over those binaries.
set(PCIHOOK_PACKAGE_MAINTAINER "PciDeviceHook maintainers <maintainers@users.noreply.c-seed-c84f08cb.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pcidevicehook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR PciDeviceHook)
set(CPACK_PACKAGE_CONTACT ${PCIHOOK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UEFI device paths between text and binary: devpath, library, driver images")
set(CPACK_PACKAGE_DESCRIPTION
    "devpath converts UEFI device paths between their text form and their binary form. libpcidevicehook \
gives host programs the same conversions from C. The package also holds PciDeviceHook.efi and \
DevicePathServices.efi, the boot-service driver images, as data under /usr/share/PciDeviceHook.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# A shlibs file for the library, and the ldconfig trigger that comes with it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, pkgconf")
include(CPack)
