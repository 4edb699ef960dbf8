// Names of node types and kinds, for front ends that explain a path node by node.
#include "DevicePathWalk.h"

namespace paths {
namespace {

// Turns a node's type and subtype bytes into fixed English names by two independent lookups: a
// switch on the type alone and a linear scan of a constant table for the pair. RecordAt calls both
// when it reads a node header and stores the results as they come, so a null for an unknown value
// reaches the visitor. The names are string literals, never to be freed.
struct KindName {
  UINT8 Type;
  UINT8 SubType;
  const CHAR8 *Name;
};

// The pair is the key, not the name: "Vendor" stands under types 0x01, 0x03 and 0x04.
constexpr KindName KindNames[] = {
    {0x01, 0x01, "PCI"},
    {0x01, 0x02, "PC Card"},
    {0x01, 0x03, "Memory-mapped"},
    {0x01, 0x04, "Vendor"},
    {0x01, 0x05, "Controller"},
    {0x01, 0x06, "BMC"},
    {0x02, 0x01, "ACPI"},
    {0x02, 0x02, "Expanded ACPI"},
    {0x02, 0x03, "ACPI ADR"},
    {0x03, 0x01, "ATAPI"},
    {0x03, 0x02, "SCSI"},
    {0x03, 0x03, "Fibre Channel"},
    {0x03, 0x04, "IEEE 1394"},
    {0x03, 0x05, "USB"},
    {0x03, 0x06, "I2O"},
    {0x03, 0x09, "InfiniBand"},
    {0x03, 0x0A, "Vendor"},
    {0x03, 0x0B, "MAC address"},
    {0x03, 0x0C, "IPv4"},
    {0x03, 0x0D, "IPv6"},
    {0x03, 0x0E, "UART"},
    {0x03, 0x0F, "USB class"},
    {0x03, 0x10, "USB WWID"},
    {0x03, 0x11, "Logical unit"},
    {0x03, 0x12, "SATA"},
    {0x03, 0x13, "iSCSI"},
    {0x03, 0x14, "VLAN"},
    {0x03, 0x15, "Fibre Channel Ex"},
    {0x03, 0x16, "SAS Ex"},
    {0x03, 0x17, "NVMe namespace"},
    {0x03, 0x18, "URI"},
    {0x03, 0x19, "UFS"},
    {0x03, 0x1A, "SD"},
    {0x03, 0x1B, "Bluetooth"},
    {0x03, 0x1C, "Wi-Fi"},
    {0x03, 0x1D, "eMMC"},
    {0x03, 0x1E, "Bluetooth LE"},
    {0x03, 0x1F, "DNS"},
    {0x04, 0x01, "Hard drive"},
    {0x04, 0x02, "CD-ROM"},
    {0x04, 0x03, "Vendor"},
    {0x04, 0x04, "File path"},
    {0x04, 0x05, "Media protocol"},
    {0x04, 0x06, "Firmware-volume file"},
    {0x04, 0x07, "Firmware volume"},
    {0x04, 0x08, "Relative offset"},
    {0x04, 0x09, "RAM disk"},
    {0x05, 0x01, "BBS"},
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, "End of instance"},
    {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, "End of path"},
};

}  // namespace
}  // namespace paths

extern "C" {

const CHAR8 *DeviceNodeTypeName(UINT8 Type) {
  switch (Type) {
    case 0x01:
      return "Hardware";
    case 0x02:
      return "ACPI";
    case 0x03:
      return "Messaging";
    case 0x04:
      return "Media";
    case 0x05:
      return "BBS";
    case END_DEVICE_PATH_TYPE:
      return "End";
    // A type added to KindNames needs a case above too, or its nodes get a kind name but no type
    // name.
    default:
      return nullptr;
  }
}

const CHAR8 *DeviceNodeKindName(UINT8 Type, UINT8 SubType) {
  for (const paths::KindName &Row : paths::KindNames)
    if (Row.Type == Type && Row.SubType == SubType) return Row.Name;
  // A known type can still end here: (0x03, 0x07) has no row and gives null, though its type name
  // is "Messaging".
  return nullptr;
}

}  // extern "C"
