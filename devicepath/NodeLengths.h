// The length rule of every node kind that has a writer, or will have one: the bytes its writer reads.
// NodeLengthTable's rows take their rule from here (LengthRow below), so a kind's row cannot disagree with
// its layout.
#ifndef PCIHOOK_DEVICEPATH_NODE_LENGTHS_H
#define PCIHOOK_DEVICEPATH_NODE_LENGTHS_H

#include "DevicePathTables.h"

namespace devicepath {

struct NodeLength {
  UINT8 Type;
  UINT8 SubType;
  UINT8 Rule;
  UINT16 Length;
  // The writer's needs depend on the flags or on the node's content: its length row must name a LengthCheck.
  bool NeedsCheck;
};

constexpr UINT8 Fixed = NODE_LENGTH_FIXED;
constexpr UINT8 AtLeast = NODE_LENGTH_AT_LEAST;

// Variable kinds give the least Length their writer reads under any flags: vendor nodes their GUID (the
// short forms' extra fields come through the check), IPv4 and IPv6 the fields of the full form (their
// writers print the gateway only when the node has the whole layout), the others their fixed part.
inline constexpr NodeLength NodeLengths[] = {
    {HARDWARE_DEVICE_PATH, 0x01, Fixed, 6, false},      // PCI
    {HARDWARE_DEVICE_PATH, 0x02, Fixed, 5, false},      // PC Card
    {HARDWARE_DEVICE_PATH, 0x03, Fixed, 24, false},     // memory-mapped
    {HARDWARE_DEVICE_PATH, 0x04, AtLeast, 20, true},    // vendor-defined
    {HARDWARE_DEVICE_PATH, 0x05, Fixed, 8, false},      // controller
    {HARDWARE_DEVICE_PATH, 0x06, Fixed, 13, false},     // BMC
    {ACPI_DEVICE_PATH, 0x01, Fixed, 12, false},         // ACPI
    {ACPI_DEVICE_PATH, 0x02, AtLeast, 19, true},        // extended ACPI: three strings, each with its NUL inside
    {ACPI_DEVICE_PATH, 0x03, AtLeast, 8, false},        // ACPI ADR: one address or more
    {MESSAGING_DEVICE_PATH, 0x01, Fixed, 8, false},     // ATAPI
    {MESSAGING_DEVICE_PATH, 0x02, Fixed, 8, false},     // SCSI
    {MESSAGING_DEVICE_PATH, 0x03, Fixed, 24, false},    // Fibre Channel
    {MESSAGING_DEVICE_PATH, 0x15, Fixed, 24, false},    // Fibre Channel Ex
    {MESSAGING_DEVICE_PATH, 0x16, Fixed, 24, false},    // SAS Ex
    {MESSAGING_DEVICE_PATH, 0x17, Fixed, 16, false},    // NVMe namespace
    {MESSAGING_DEVICE_PATH, 0x19, Fixed, 6, false},     // UFS
    {MESSAGING_DEVICE_PATH, 0x1A, Fixed, 5, false},     // SD
    {MESSAGING_DEVICE_PATH, 0x1D, Fixed, 5, false},     // eMMC
    {MESSAGING_DEVICE_PATH, 0x04, Fixed, 16, false},    // IEEE 1394
    {MESSAGING_DEVICE_PATH, 0x05, Fixed, 6, false},     // USB
    {MESSAGING_DEVICE_PATH, 0x10, AtLeast, 10, false},  // USB WWID: serial number of any length
    {MESSAGING_DEVICE_PATH, 0x11, Fixed, 5, false},     // logical unit
    {MESSAGING_DEVICE_PATH, 0x0F, Fixed, 11, false},    // USB class
    {MESSAGING_DEVICE_PATH, 0x12, Fixed, 10, false},    // SATA
    {MESSAGING_DEVICE_PATH, 0x06, Fixed, 8, false},     // I2O
    {MESSAGING_DEVICE_PATH, 0x0B, Fixed, 37, false},    // MAC address
    {MESSAGING_DEVICE_PATH, 0x0C, AtLeast, 19, false},  // IPv4
    {MESSAGING_DEVICE_PATH, 0x0D, AtLeast, 43, false},  // IPv6
    {MESSAGING_DEVICE_PATH, 0x09, Fixed, 48, false},    // InfiniBand
    {MESSAGING_DEVICE_PATH, 0x0E, Fixed, 19, false},    // UART
    {MESSAGING_DEVICE_PATH, 0x0A, AtLeast, 20, true},   // vendor-defined
    {MESSAGING_DEVICE_PATH, 0x13, AtLeast, 19, true},   // iSCSI: target name with its NUL
    {MESSAGING_DEVICE_PATH, 0x14, Fixed, 6, false},     // VLAN
    {MESSAGING_DEVICE_PATH, 0x1F, AtLeast, 5, true},    // DNS: whole entries
    {MESSAGING_DEVICE_PATH, 0x18, AtLeast, 4, true},    // URI
    {MESSAGING_DEVICE_PATH, 0x1B, Fixed, 10, false},    // Bluetooth
    {MESSAGING_DEVICE_PATH, 0x1C, Fixed, 36, false},    // Wi-Fi
    {MESSAGING_DEVICE_PATH, 0x1E, Fixed, 11, false},    // Bluetooth LE
    {MEDIA_DEVICE_PATH, 0x01, Fixed, 42, false},        // hard drive
    {MEDIA_DEVICE_PATH, 0x02, Fixed, 24, false},        // CD-ROM
    {MEDIA_DEVICE_PATH, 0x03, AtLeast, 20, true},       // vendor-defined
    {MEDIA_DEVICE_PATH, 0x05, Fixed, 20, false},        // media protocol
    {MEDIA_DEVICE_PATH, 0x04, AtLeast, 4, false},       // file path
    {MEDIA_DEVICE_PATH, 0x07, Fixed, 20, false},        // firmware volume
    {MEDIA_DEVICE_PATH, 0x06, Fixed, 20, false},        // firmware-volume file
    {MEDIA_DEVICE_PATH, 0x08, Fixed, 24, false},        // relative offset
    {MEDIA_DEVICE_PATH, 0x09, Fixed, 38, false},        // RAM disk
    {BBS_DEVICE_PATH, 0x01, AtLeast, 9, true},          // BBS: description, its NUL inside
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, Fixed, 4, false},  // end of this instance
};

// Not a constant expression: reached only when a row names a kind missing here, or leaves out a check its
// kind needs, which stops the build at that row.
void LengthRowDisagreesWithNodeLengths();

// A row of NodeLengthTable for a kind of NodeLengths, with its length rule.
constexpr NODE_LENGTH_ROW LengthRow(UINT8 Type, UINT8 SubType, NODE_LENGTH_CHECK LengthCheck = nullptr) {
  for (const NodeLength &Kind : NodeLengths) {
    if (Kind.Type != Type || Kind.SubType != SubType) continue;
    if (Kind.NeedsCheck && LengthCheck == nullptr) LengthRowDisagreesWithNodeLengths();
    return NODE_LENGTH_ROW{Type, SubType, Kind.Rule, Kind.Length, LengthCheck};
  }
  LengthRowDisagreesWithNodeLengths();
  return NODE_LENGTH_ROW{};
}

// Whether the two tables list the same kinds in the same order, both ended by their Type 0 row.
template <UINTN WriterRows, UINTN LengthRows>
constexpr bool SameKinds(const NODE_WRITER_ROW (&Writers)[WriterRows], const NODE_LENGTH_ROW (&Lengths)[LengthRows]) {
  if (WriterRows != LengthRows) return false;
  for (UINTN i = 0; i < WriterRows; ++i)
    if (Writers[i].Type != Lengths[i].Type || Writers[i].SubType != Lengths[i].SubType) return false;
  return Writers[WriterRows - 1].Writer == nullptr && Writers[WriterRows - 1].Type == 0;
}

}  // namespace devicepath

#endif
