/* GUIDs this system publishes or reads, as initialisers for EFI_GUID. */
#ifndef PCIHOOK_GUIDS_H
#define PCIHOOK_GUIDS_H

#include "Base.h"

/* EA4B0675-1F36-4ABE-BB3A-6D60760A02A2 */
#define PCI_DEVICE_HOOK_PROTOCOL_GUID                                              \
  {                                                                                \
    0xEA4B0675, 0x1F36, 0x4ABE, { 0xBB, 0x3A, 0x6D, 0x60, 0x76, 0x0A, 0x02, 0xA2 } \
  }

/* EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9: vendor of the platform's "Setup" variable. */
#define SETUP_VARIABLE_GUID                                                        \
  {                                                                                \
    0xEC87D643, 0xEBA4, 0x4BB5, { 0xA1, 0xE5, 0x3F, 0x3E, 0x36, 0xB2, 0x0D, 0xA9 } \
  }

/* 8BE4DF61-93CA-11D2-AA0D-00E098032B8C: vendor of Boot#### and BootOrder. */
#define EFI_GLOBAL_VARIABLE_GUID                                                   \
  {                                                                                \
    0x8BE4DF61, 0x93CA, 0x11D2, { 0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C } \
  }

#endif
