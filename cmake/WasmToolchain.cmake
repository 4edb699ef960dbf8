# Cross-build for the browser module: wasm32 with clang and wasm-ld, freestanding, no C library.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(PCIHOOK_WASM_TARGET ON)

find_program(PCIHOOK_CLANG NAMES clang clang-14 REQUIRED)
find_program(PCIHOOK_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(PCIHOOK_WASM_LD NAMES wasm-ld wasm-ld-14 REQUIRED)
set(CMAKE_C_COMPILER ${PCIHOOK_CLANG})
set(CMAKE_CXX_COMPILER ${PCIHOOK_CLANGXX})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(PCIHOOK_WASM_FLAGS "--target=wasm32 -Oz -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(CMAKE_C_FLAGS_INIT "${PCIHOOK_WASM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${PCIHOOK_WASM_FLAGS}")
set(CMAKE_CXX_LINK_EXECUTABLE "${PCIHOOK_WASM_LD} <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")
