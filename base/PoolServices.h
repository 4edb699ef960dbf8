/* The pool seam beneath the library: the boot services every pool helper allocates from. Each image's entry
   point sets the pointer from its system table; a host sets it before the first call into the library. */
#ifndef PCIHOOK_POOL_SERVICES_H
#define PCIHOOK_POOL_SERVICES_H

#include "FirmwareTables.h"
#include "PoolMemory.h"

PCIHOOK_EXTERN_C_BEGIN

extern EFI_BOOT_SERVICES *DriverBootServices; /* every pool call of the library goes through it */

/* Returns a block of the pool to it; NULL is no block. */
VOID FreeBuffer(VOID *Buffer);

PCIHOOK_EXTERN_C_END

#endif
