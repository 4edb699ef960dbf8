// Every node family's descriptions, for the files that put the tables and the kind names together.
#ifndef PCIHOOK_DEVICEPATH_NODE_FAMILIES_H
#define PCIHOOK_DEVICEPATH_NODE_FAMILIES_H

#include "AcpiNodes.h"
#include "BbsNodes.h"
#include "EndNodes.h"
#include "GenericNodes.h"
#include "HardwareNodes.h"
#include "MediaNodes.h"
#include "NetworkNodes.h"
#include "StorageNodes.h"
#include "UartNodes.h"
#include "UsbNodes.h"
#include "VendorNodes.h"
#include "WirelessNodes.h"

// clang-format off
#define DEVICEPATH_NODE_KINDS(KIND) \
  HARDWARE_NODE_KINDS(KIND) \
  ACPI_NODE_KINDS(KIND) \
  STORAGE_NODE_KINDS(KIND) \
  USB_NODE_KINDS(KIND) \
  VENDOR_NODE_KINDS(KIND) \
  UART_NODE_KINDS(KIND) \
  NETWORK_NODE_KINDS(KIND) \
  WIRELESS_NODE_KINDS(KIND) \
  MEDIA_NODE_KINDS(KIND) \
  BBS_NODE_KINDS(KIND) \
  END_NODE_KINDS(KIND)

// Expands the given macro once for each keyword line of the families, so one list can yield
// declarations or table rows. Expansion order is not row order: the network lines jump from row 43
// to 63, so a table built from this must place entries by Row. The generic family has keywords but
// no kinds above; the end family has kinds but no keywords here.
#define DEVICEPATH_KEYWORDS(KEYWORD) \
  GENERIC_KEYWORDS(KEYWORD) \
  HARDWARE_KEYWORDS(KEYWORD) \
  ACPI_KEYWORDS(KEYWORD) \
  STORAGE_KEYWORDS(KEYWORD) \
  USB_KEYWORDS(KEYWORD) \
  VENDOR_KEYWORDS(KEYWORD) \
  UART_KEYWORDS(KEYWORD) \
  NETWORK_KEYWORDS(KEYWORD) \
  WIRELESS_KEYWORDS(KEYWORD) \
  MEDIA_KEYWORDS(KEYWORD) \
  BBS_KEYWORDS(KEYWORD)
// clang-format on

#endif
