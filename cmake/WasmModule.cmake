# The browser page's wasm32 module. The host build includes this file to add the module's sub-build, which is
# this same project configured with cmake/WasmToolchain.cmake; that sub-build includes it again to link the
# module.

if(NOT PCIHOOK_WASM_TARGET)
  if(PCIHOOK_BUILD_WEB)
    # web/CMakeLists.txt puts it beside the page.
    set(PCIHOOK_WASM_MODULE ${CMAKE_BINARY_DIR}/wasm/devpath-module.wasm)
    ExternalProject_Add(wasm
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/wasm
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/WasmToolchain.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${PCIHOOK_WASM_MODULE})
  endif()
  return()
endif()

# The sub-build: the library and paths/ (strict reading included) with the entry file and heap of
# web/module/. It imports nothing; it exports its memory and the entry file's functions. The stack gets
# 256 KiB below the data; the heap starts after the data and grows the memory.
add_executable(devpath-module ${PCIHOOK_LIBRARY_SOURCES} ${PCIHOOK_PATHS_SOURCES} ${PCIHOOK_STRICT_READING_SOURCES}
                              ${PCIHOOK_IMAGE_RUNTIME_SOURCES} ${CMAKE_SOURCE_DIR}/web/module/DevicePathModule.cpp
                              ${CMAKE_SOURCE_DIR}/web/module/ModuleHeap.cpp)
target_include_directories(devpath-module PRIVATE ${PRODUCT_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/paths)
target_compile_options(devpath-module PRIVATE -Wall -Wextra -Werror -ffunction-sections -fdata-sections)
set_target_properties(devpath-module PROPERTIES SUFFIX ".wasm")
target_link_options(devpath-module PRIVATE --no-entry --gc-sections --strip-all -z stack-size=262144 --stack-first)
