# Cross-build for the firmware: x86-64 PE32+ with clang and lld-link, freestanding, no runtime library.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PCIHOOK_FIRMWARE_TARGET ON)

find_program(PCIHOOK_CLANG NAMES clang clang-14 REQUIRED)
find_program(PCIHOOK_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(PCIHOOK_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
set(CMAKE_C_COMPILER ${PCIHOOK_CLANG})
set(CMAKE_CXX_COMPILER ${PCIHOOK_CLANGXX})
# Nothing links for this target without our own entry point, so compiler checks stop at a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(PCIHOOK_FREESTANDING
    "--target=x86_64-unknown-windows -Oz -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -mno-red-zone -fno-stack-protector -mno-stack-arg-probe")
set(CMAKE_C_FLAGS_INIT "${PCIHOOK_FREESTANDING}")
set(CMAKE_CXX_FLAGS_INIT "${PCIHOOK_FREESTANDING}")
set(CMAKE_CXX_LINK_EXECUTABLE "${PCIHOOK_LLD_LINK} <LINK_FLAGS> <OBJECTS> /out:<TARGET> <LINK_LIBRARIES>")
set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")
