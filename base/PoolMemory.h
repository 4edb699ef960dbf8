/* The pool and byte helpers that the whole library allocates and copies with: every block comes from the
   firmware pool (FreePool releases it), and the byte helpers need no C library. */
#ifndef PCIHOOK_POOL_MEMORY_H
#define PCIHOOK_POOL_MEMORY_H

#include "Base.h"

PCIHOOK_EXTERN_C_BEGIN

VOID *AllocateBuffer(UINTN Size);
VOID *DuplicateBuffer(UINTN Size, const VOID *Source);
VOID *ResizeBuffer(UINTN OldSize, UINTN NewSize, VOID *OldBuffer);
VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Count);
VOID *ZeroBytes(VOID *Buffer, UINTN Count);

PCIHOOK_EXTERN_C_END

#endif
