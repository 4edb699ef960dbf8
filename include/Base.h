/* Base types, calling convention and status codes shared by the driver, the text library and C callers. */
#ifndef PCIHOOK_BASE_H
#define PCIHOOK_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PCIHOOK_EXTERN_C_BEGIN extern "C" {
#define PCIHOOK_EXTERN_C_END }
#define PCIHOOK_STATIC_ASSERT(Condition, Message) static_assert(Condition, Message)
#else
#define PCIHOOK_EXTERN_C_BEGIN
#define PCIHOOK_EXTERN_C_END
#define PCIHOOK_STATIC_ASSERT(Condition, Message) _Static_assert(Condition, Message)
#endif

/* Pins a binary layout: a mismatch stops the build with the structure and field named. */
#define LAYOUT_SIZE(Type, Size) PCIHOOK_STATIC_ASSERT(sizeof(Type) == (Size), "size of " #Type)
#define LAYOUT_OFFSET(Type, Field, Offset) \
  PCIHOOK_STATIC_ASSERT(__builtin_offsetof(Type, Field) == (Offset), "offset of " #Type "." #Field)

#if defined(__wasm32__)
/* The browser module (web/): nothing but its own entry file calls in, so no calling convention is imposed.
   Pointers are 4 bytes there, so the layouts of structures that hold pointers (firmware tables, library
   tables, protocols), which only firmware shares, are pinned on the 64-bit targets alone. UINTN stays 64
   bits, so sizes, offsets and status codes compute exactly as on the other targets. */
#define EFIAPI
#define TABLE_LAYOUT_SIZE(Type, Size) PCIHOOK_STATIC_ASSERT(sizeof(Type) != 0, "complete type")
#define TABLE_LAYOUT_OFFSET(Type, Field, Offset) \
  PCIHOOK_STATIC_ASSERT(__builtin_offsetof(Type, Field) < sizeof(Type), "field of " #Type)
#else
/* Microsoft x64 calling convention in both builds, so the host calls and is called exactly as firmware is. */
#define EFIAPI __attribute__((ms_abi))
#define TABLE_LAYOUT_SIZE(Type, Size) LAYOUT_SIZE(Type, Size)
#define TABLE_LAYOUT_OFFSET(Type, Field, Offset) LAYOUT_OFFSET(Type, Field, Offset)
#endif

typedef uint8_t UINT8;
typedef uint16_t UINT16;
typedef uint32_t UINT32;
typedef uint64_t UINT64;
typedef int8_t INT8;
typedef int16_t INT16;
typedef int32_t INT32;
typedef int64_t INT64;
typedef uint64_t UINTN;
typedef int64_t INTN;
typedef char CHAR8;
#ifdef __cplusplus
typedef char16_t CHAR16;
#else
typedef uint16_t CHAR16; /* the type of u"..." literals in C */
#endif
typedef unsigned char BOOLEAN;
typedef void VOID;
typedef UINTN EFI_STATUS;
typedef VOID *EFI_HANDLE;

#define TRUE ((BOOLEAN)1)
#define FALSE ((BOOLEAN)0)

#if defined(__wasm32__)
PCIHOOK_STATIC_ASSERT(sizeof(UINTN) == 8 && sizeof(VOID *) == 4, "wasm32 with 64-bit UINTN");
#else
PCIHOOK_STATIC_ASSERT(sizeof(UINTN) == 8 && sizeof(VOID *) == 8, "64-bit target");
#endif
PCIHOOK_STATIC_ASSERT(sizeof(CHAR16) == 2 && sizeof(BOOLEAN) == 1, "UEFI character and boolean sizes");

/* Status codes: the top bit marks an error; warnings are small positive values. */
#define EFI_ERROR_BIT 0x8000000000000000ULL
#define EFI_ERROR_CODE(Code) (EFI_ERROR_BIT | (UINT64)(Code))
#define EFI_ERROR(Status) (((Status)&EFI_ERROR_BIT) != 0)

#define EFI_SUCCESS 0ULL
#define EFI_WARN_UNKNOWN_GLYPH 1ULL
#define EFI_WARN_DELETE_FAILURE 2ULL
#define EFI_WARN_WRITE_FAILURE 3ULL
#define EFI_WARN_BUFFER_TOO_SMALL 4ULL
#define EFI_WARN_STALE_DATA 5ULL

#define EFI_LOAD_ERROR EFI_ERROR_CODE(1)
#define EFI_INVALID_PARAMETER EFI_ERROR_CODE(2)
#define EFI_UNSUPPORTED EFI_ERROR_CODE(3)
#define EFI_BAD_BUFFER_SIZE EFI_ERROR_CODE(4)
#define EFI_BUFFER_TOO_SMALL EFI_ERROR_CODE(5)
#define EFI_NOT_READY EFI_ERROR_CODE(6)
#define EFI_DEVICE_ERROR EFI_ERROR_CODE(7)
#define EFI_WRITE_PROTECTED EFI_ERROR_CODE(8)
#define EFI_OUT_OF_RESOURCES EFI_ERROR_CODE(9)
#define EFI_VOLUME_CORRUPTED EFI_ERROR_CODE(10)
#define EFI_VOLUME_FULL EFI_ERROR_CODE(11)
#define EFI_NO_MEDIA EFI_ERROR_CODE(12)
#define EFI_MEDIA_CHANGED EFI_ERROR_CODE(13)
#define EFI_NOT_FOUND EFI_ERROR_CODE(14)
#define EFI_ACCESS_DENIED EFI_ERROR_CODE(15)
#define EFI_NO_RESPONSE EFI_ERROR_CODE(16)
#define EFI_NO_MAPPING EFI_ERROR_CODE(17)
#define EFI_TIMEOUT EFI_ERROR_CODE(18)
#define EFI_NOT_STARTED EFI_ERROR_CODE(19)
#define EFI_ALREADY_STARTED EFI_ERROR_CODE(20)
#define EFI_ABORTED EFI_ERROR_CODE(21)
#define EFI_ICMP_ERROR EFI_ERROR_CODE(22)
#define EFI_TFTP_ERROR EFI_ERROR_CODE(23)
#define EFI_PROTOCOL_ERROR EFI_ERROR_CODE(24)
#define EFI_INCOMPATIBLE_VERSION EFI_ERROR_CODE(25)
#define EFI_SECURITY_VIOLATION EFI_ERROR_CODE(26)
#define EFI_CRC_ERROR EFI_ERROR_CODE(27)
#define EFI_END_OF_MEDIA EFI_ERROR_CODE(28)
#define EFI_END_OF_FILE EFI_ERROR_CODE(31)
#define EFI_INVALID_LANGUAGE EFI_ERROR_CODE(32)
#define EFI_COMPROMISED_DATA EFI_ERROR_CODE(33)

/* EFI_GUID: the first three fields little-endian, the last eight bytes in registry order. */
typedef struct {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8 Data4[8];
} EFI_GUID;
LAYOUT_SIZE(EFI_GUID, 16);
LAYOUT_OFFSET(EFI_GUID, Data2, 4);
LAYOUT_OFFSET(EFI_GUID, Data3, 6);
LAYOUT_OFFSET(EFI_GUID, Data4, 8);

#endif
