// The partition table of a disk or a disk image, read with libblkid, in the terms of a hard-drive node:
// numbers, starts and sizes in the disk's logical blocks, and the signature firmware matches.
#ifndef PCIHOOK_TOOLS_DEVPATH_PARTITION_TABLE_H
#define PCIHOOK_TOOLS_DEVPATH_PARTITION_TABLE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devpath {

enum class TableKind { Gpt, Mbr };

struct PartitionEntry {
  uint32_t Number = 0;
  uint64_t Start = 0;                   // in logical blocks
  uint64_t Size = 0;                    // in logical blocks
  uint64_t Start512 = 0;                // in 512-byte sectors, as sysfs gives a partition's start
  std::array<uint8_t, 16> Signature{};  // GPT: the unique partition GUID as stored; MBR: the disk signature
  std::string SignatureText;            // the GUID in registry form, or the MBR signature as 0x%08X
};

struct PartitionTable {
  TableKind Kind = TableKind::Gpt;
  uint32_t BlockSize = 512;
  std::vector<PartitionEntry> Entries;  // in the order libblkid lists them
};

// Reads the table of Disk (a block device or an image file), taking BlockSize as its logical block size.
// Nothing (with Error empty) when the disk has no partition table; nothing with Error set when it cannot be
// read or its table is of another kind than GPT or MBR.
std::optional<PartitionTable> ReadPartitionTable(const std::string &Disk, uint32_t BlockSize, std::string &Error);

// A GUID in registry form (8-4-4-4-12 hex digits, either case) in EFI_GUID byte order.
std::optional<std::array<uint8_t, 16>> GuidBytes(const std::string &Text);

}  // namespace devpath

#endif
