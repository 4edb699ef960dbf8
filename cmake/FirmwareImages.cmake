# PciDeviceHook.efi and DevicePathServices.efi. The host build includes this file to add the image sub-build,
# which is this same project configured with cmake/FirmwareToolchain.cmake; that sub-build includes it again
# to build the two PE32+ images.

# The platform's hook lists for PciDeviceHook.efi: a C or C++ file that defines HookList0 to HookList8 with
# the entry types of include/PciDeviceHookLists.h. Empty: the shipped lists (driver/HookLists.cpp, all
# empty). Only the image is built with it; the host library keeps the shipped lists.
set(PCIHOOK_HOOK_LISTS "" CACHE FILEPATH "The platform's hook lists for PciDeviceHook.efi (a .c or .cpp file)")
if(PCIHOOK_HOOK_LISTS)
  if(NOT EXISTS ${PCIHOOK_HOOK_LISTS} OR IS_DIRECTORY ${PCIHOOK_HOOK_LISTS})
    message(FATAL_ERROR "PCIHOOK_HOOK_LISTS: no such file: ${PCIHOOK_HOOK_LISTS}")
  endif()
  if(NOT PCIHOOK_HOOK_LISTS MATCHES "\\.(c|cpp|cc|cxx)$")
    message(FATAL_ERROR "PCIHOOK_HOOK_LISTS: not a C or C++ source file (.c, .cpp, .cc, .cxx): ${PCIHOOK_HOOK_LISTS}")
  endif()
endif()

if(NOT PCIHOOK_FIRMWARE_TARGET)
  # Where the image sub-build puts the images; tools and tests that boot them need the paths.
  set(PCIHOOK_IMAGE ${CMAKE_BINARY_DIR}/image/PciDeviceHook.efi)
  set(PCIHOOK_SERVICES_IMAGE ${CMAKE_BINARY_DIR}/image/DevicePathServices.efi)
  if(PCIHOOK_BUILD_IMAGE)
    ExternalProject_Add(image
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/image
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/FirmwareToolchain.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
                 -DPCIHOOK_HOOK_LISTS=${PCIHOOK_HOOK_LISTS}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${PCIHOOK_IMAGE} ${PCIHOOK_SERVICES_IMAGE})
  endif()
  return()
endif()

# The sub-build: only the PE32+ driver images.
# The Generic platform leaves the compiler's dependency flags unset, so without these a changed header would
# not rebuild the images.
set(CMAKE_DEPFILE_FLAGS_C "-MD -MT <DEP_TARGET> -MF <DEP_FILE>")
set(CMAKE_DEPFILE_FLAGS_CXX "-MD -MT <DEP_TARGET> -MF <DEP_FILE>")
# Reproducible: /Brepro puts a hash of the image where lld-link would write the time of the link, and no
# source or build folder reaches the images (-ffile-prefix-map guards any __FILE__ or debug record), so two
# builds of the same sources with the same toolchain give the same bytes wherever they are built.
set(PCIHOOK_REPRODUCIBLE_COMPILE -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=./ -ffile-prefix-map=${CMAKE_BINARY_DIR}/=./)
set(PCIHOOK_REPRODUCIBLE_LINK /Brepro)
# The build prints each image's SHA-256, the figure allow-lists and measured-boot records hold.
function(pcihook_print_sha256 TARGET)
  add_custom_command(TARGET ${TARGET} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E sha256sum $<TARGET_FILE_NAME:${TARGET}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${TARGET}> VERBATIM)
endfunction()

set(PCIHOOK_IMAGE_HOOK_LISTS ${PCIHOOK_SHIPPED_HOOK_LISTS})
if(PCIHOOK_HOOK_LISTS)
  set(PCIHOOK_IMAGE_HOOK_LISTS ${PCIHOOK_HOOK_LISTS})
  message(STATUS "PciDeviceHook.efi hook lists: ${PCIHOOK_HOOK_LISTS}")
endif()
# The link order sets where each function lands, so it stays the one the image has had (base, devicepath,
# driver, text): the same sources give the same bytes.
add_executable(PciDeviceHook ${PCIHOOK_BASE_SOURCES} ${PCIHOOK_DEVICEPATH_SOURCES} ${PCIHOOK_DRIVER_SOURCES}
                             ${PCIHOOK_IMAGE_HOOK_LISTS} ${PCIHOOK_TEXT_SOURCES} ${PCIHOOK_IMAGE_RUNTIME_SOURCES})
target_include_directories(PciDeviceHook PRIVATE ${PRODUCT_INCLUDE_DIRS})
# Built for size: -Oz (from the toolchain), each function and datum in its own section so that the linker
# drops what nothing reaches and folds identical code. Its sections stay apart (tests take them apart).
target_compile_options(PciDeviceHook PRIVATE -Wall -Wextra -Werror -ffunction-sections -fdata-sections
                                             ${PCIHOOK_REPRODUCIBLE_COMPILE})
set_target_properties(PciDeviceHook PROPERTIES SUFFIX ".efi" LINK_DEPENDS ${PCIHOOK_DRIVER_EXPORTS})
target_link_options(PciDeviceHook PRIVATE
  /subsystem:efi_boot_service_driver /entry:PciDeviceHookEntry /nodefaultlib /dynamicbase /opt:ref /opt:icf
  /def:${PCIHOOK_DRIVER_EXPORTS} ${PCIHOOK_REPRODUCIBLE_LINK})
pcihook_print_sha256(PciDeviceHook)

# The device-path protocols driver, built for size. It exports nothing: callers find it by protocol GUID.
# -Oz (clang's smallest code, below -Os); each function and datum in its own section so the linker drops
# what the protocols never reach and folds identical code; no unwind tables, since nothing unwinds through
# firmware; read-only data merged into the code section (both are read-only, so no page becomes writable
# and executable). .data and .reloc cannot merge: one is writable, the linker refuses the other.
add_executable(DevicePathServices ${PCIHOOK_LIBRARY_SOURCES} ${PCIHOOK_PATHS_SOURCES} ${PCIHOOK_SERVICES_SOURCES}
                                  ${PCIHOOK_IMAGE_RUNTIME_SOURCES})
target_include_directories(DevicePathServices PRIVATE ${PRODUCT_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/paths)
target_compile_options(DevicePathServices PRIVATE -Wall -Wextra -Werror -ffunction-sections -fdata-sections
                                                  -fno-asynchronous-unwind-tables -fno-unwind-tables -Oz
                                                  ${PCIHOOK_REPRODUCIBLE_COMPILE})
set_target_properties(DevicePathServices PROPERTIES SUFFIX ".efi")
target_link_options(DevicePathServices PRIVATE
  /subsystem:efi_boot_service_driver /entry:DevicePathServicesEntry /nodefaultlib /dynamicbase /opt:ref /opt:icf
  /merge:.rdata=.text ${PCIHOOK_REPRODUCIBLE_LINK})
pcihook_print_sha256(DevicePathServices)
