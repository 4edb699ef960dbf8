/* The device-path library for host programs: the one header a tool includes (whole-path conversions, strict
   reading of typed text and the utilities in DevicePathText.h, the per-node walk in DevicePathWalk.h, load
   options in LoadOption.h), and the call that sets the library up.

     #include <PciDeviceHook/DevicePathHost.h>

     const DEVICE_PATH_TABLES *Tables = DevicePathHostInitialize(NULL);
     EFI_DEVICE_PATH_PROTOCOL *Path = NULL;
     UINTN Size = 0;
     STRICT_READING_PROBLEM Problem;
     DEVICE_PATH_RESULT Result =
         DevicePathFromTextStrict(u"PciRoot(0x0)/Pci(0x1F,0x2)", Tables, &Path, &Size, &Problem);
     if (Problem.Message != NULL) {
       // A parameter not taken as typed: "parameter 1 of Pci: '300' is too big for its field (the library
       // reads it as 44)" at Problem.Column. DevicePathFromText would read such text without a word.
       DevicePathHostFree(Problem.Message);
     } else if (!EFI_ERROR(Result.Status)) {
       CHAR16 *Text = NULL;
       Result = DevicePathToText(Path, Size, FALSE, TRUE, Tables, &Text);
       DevicePathHostFree(Text);
       DevicePathHostFree(Path);
     }

   Every path, node or text a call returns is a block of the bound pool; free it with DevicePathHostFree.
   Texts are NUL-terminated UTF-16 (CHAR16, the type of u"..." literals); binary paths are the firmware's
   layout, little-endian, at any alignment.

   Link with -lpcidevicehook (pkg-config: pcidevicehook; CMake: find_package(PciDeviceHook), target
   PciDeviceHook::pcidevicehook or PciDeviceHook::pcidevicehook_static). */
#ifndef PCIHOOK_DEVICE_PATH_HOST_H
#define PCIHOOK_DEVICE_PATH_HOST_H

#include "DevicePathText.h"
#include "DevicePathWalk.h"
#include "LoadOption.h"

PCIHOOK_EXTERN_C_BEGIN

/* Binds the library to a pool and returns the tables every conversion takes (the library's own readers and
   writers, and that pool). Call it once before any other call of the library, and again only while no
   block of the earlier pool is live and no other thread is inside the library.

   BootServices NULL: a pool on the C library's malloc and free; its AllocatePool and FreePool are the only
   services it provides. Otherwise the caller's boot services, which must stay valid while the library is
   used; the library calls only their AllocatePool and FreePool. Once bound, conversions may run on several
   threads at once when the pool is thread-safe, as the malloc pool is. */
const DEVICE_PATH_TABLES *DevicePathHostInitialize(EFI_BOOT_SERVICES *BootServices);

/* Frees a block that a call of the library returned, through the bound pool. NULL is ignored. */
VOID DevicePathHostFree(VOID *Block);

/* The library's version, "MAJOR.MINOR.PATCH", as the package and devpath --version give it. */
const CHAR8 *DevicePathLibraryVersion(void);

PCIHOOK_EXTERN_C_END

#endif
