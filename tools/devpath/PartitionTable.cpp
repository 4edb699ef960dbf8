// Partition tables through libblkid, which knows protective and hybrid MBRs and falls back to the backup
// GPT header when the primary one is damaged.
#include "PartitionTable.h"

#include <blkid.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace devpath {

namespace {

// Gives -1 for anything but a hex digit; both callers test for it before shifting the value into a
// result.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lets unique_ptr free the probe on every return from ReadPartitionTable, the early error returns
// included.
struct ProbeCloser {
  void operator()(blkid_struct_probe *Probe) const { blkid_free_probe(Probe); }
};

struct FileCloser {
  int Descriptor;
  ~FileCloser() { close(Descriptor); }
};

// Gives nothing for a missing id, a length other than eight or a character that is not a hex
// digit, so a partly read signature never gets out.
std::optional<uint32_t> MbrSignature(const char *Id) {
  // libblkid gives the 32-bit disk signature as eight hex digits.
  if (Id == nullptr || std::strlen(Id) != 8) return std::nullopt;
  uint32_t Value = 0;
  for (const char *c = Id; *c != '\0'; ++c) {
    const int Digit = HexValue(*c);
    if (Digit < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "1a2b" gives 0x1A2B. Eight digits fill the
    // 32 bits exactly, so none is shifted out.
    Value = (Value << 4) | static_cast<uint32_t>(Digit);
  }
  return Value;
}

}  // namespace

std::optional<std::array<uint8_t, 16>> GuidBytes(const std::string &Text) {
  static constexpr size_t Dashes[] = {8, 13, 18, 23};
  if (Text.size() != 36) return std::nullopt;
  std::string Digits;
  for (size_t i = 0; i < Text.size(); ++i) {
    const bool Dash = i == Dashes[0] || i == Dashes[1] || i == Dashes[2] || i == Dashes[3];
    // Checks both ways at once: a dash missing from its place and a dash anywhere else are both
    // refused. What passes leaves exactly 32 hex digits for the loop below.
    if (Dash != (Text[i] == '-')) return std::nullopt;
    if (Dash) continue;
    if (HexValue(Text[i]) < 0) return std::nullopt;
    Digits += Text[i];
  }
  std::array<uint8_t, 16> Registry{};
  for (size_t i = 0; i < 16; ++i)
    Registry[i] = static_cast<uint8_t>(HexValue(Digits[2 * i]) << 4 | HexValue(Digits[2 * i + 1]));
  // The first three fields are stored little-endian, the last eight bytes as written.
  std::array<uint8_t, 16> Bytes = Registry;
  // Text starting "12345678-9ABC-DEF0" is 12 34 56 78 9A BC DE F0 in Registry and becomes 78 56 34
  // 12 BC 9A F0 DE.
  for (size_t i = 0; i < 4; ++i) Bytes[i] = Registry[3 - i];
  Bytes[4] = Registry[5], Bytes[5] = Registry[4], Bytes[6] = Registry[7], Bytes[7] = Registry[6];
  return Bytes;
}

std::optional<PartitionTable> ReadPartitionTable(const std::string &Disk, uint32_t BlockSize, std::string &Error) {
  // An empty Error beside an empty result means "no partition table", so text left from an earlier
  // call must not survive.
  Error.clear();
  const int Descriptor = open(Disk.c_str(), O_RDONLY | O_CLOEXEC);
  if (Descriptor < 0) {
    Error = "cannot open " + Disk + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Declared before the probe, so it is destroyed after it: the descriptor stays open for as long
  // as the probe may use it.
  const FileCloser Closer{Descriptor};
  std::unique_ptr<blkid_struct_probe, ProbeCloser> Probe(blkid_new_probe());
  if (!Probe || blkid_probe_set_device(Probe.get(), Descriptor, 0, 0) != 0 ||
      blkid_probe_set_sectorsize(Probe.get(), BlockSize) != 0) {
    Error = "cannot read the partition table of " + Disk;
    return std::nullopt;
  }
  // Only the partition chain is wanted, so the search for file system signatures, on by default,
  // is turned off.
  blkid_probe_enable_superblocks(Probe.get(), 0);
  blkid_probe_enable_partitions(Probe.get(), 1);
  blkid_partlist List = blkid_probe_get_partitions(Probe.get());
  blkid_parttable Top = List != nullptr ? blkid_partlist_get_table(List) : nullptr;
  if (Top == nullptr) return std::nullopt;

  PartitionTable Table;
  Table.BlockSize = BlockSize;
  const std::string Type = blkid_parttable_get_type(Top);
  std::array<uint8_t, 16> DiskSignature{};
  std::string DiskSignatureText;
  if (Type == "gpt") {
    Table.Kind = TableKind::Gpt;
  } else if (Type == "dos") {
    Table.Kind = TableKind::Mbr;
    const auto Signature = MbrSignature(blkid_parttable_get_id(Top));
    if (!Signature) {
      Error = Disk + ": the MBR has no readable disk signature";
      return std::nullopt;
    }
    // Stored low byte first: 0x1A2B3C4D becomes 4D 3C 2B 1A, and the other twelve bytes stay zero.
    for (size_t i = 0; i < 4; ++i) DiskSignature[i] = static_cast<uint8_t>(*Signature >> (8 * i));
    // Room for "0x", eight digits and the NUL.
    char Text[11];
    std::snprintf(Text, sizeof Text, "0x%08X", *Signature);
    DiskSignatureText = Text;
  } else {
    Error = Disk + " has a partition table of type '" + Type + "': firmware reads only GPT and MBR";
    return std::nullopt;
  }

  const int Count = blkid_partlist_numof_partitions(List);
  for (int i = 0; i < Count; ++i) {
    blkid_partition Partition = blkid_partlist_get_partition(List, i);
    // A label nested in a partition (a BSD disklabel in an MBR slot) is not firmware's to see.
    const blkid_parttable Own = blkid_partition_get_table(Partition);
    if (Own != nullptr && std::string(blkid_parttable_get_type(Own)) != Type) continue;
    PartitionEntry Entry;
    const int Number = blkid_partition_get_partno(Partition);
    const blkid_loff_t Start = blkid_partition_get_start(Partition), Size = blkid_partition_get_size(Partition);
    // Negative answers must go before the casts below, which would turn them into huge unsigned
    // numbers.
    if (Number <= 0 || Start < 0 || Size < 0) continue;
    Entry.Number = static_cast<uint32_t>(Number);
    Entry.Start512 = static_cast<uint64_t>(Start);
    // libblkid counts in 512-byte sectors whatever the disk's block size.
    const uint64_t StartBytes = Entry.Start512 * 512, SizeBytes = static_cast<uint64_t>(Size) * 512;
    // With 4096-byte blocks, sector 2048 is byte 1048576 and so block 256, but sector 63 is byte
    // 32256, which falls inside a block and is refused. BlockSize must not be zero here.
    if (StartBytes % BlockSize != 0 || SizeBytes % BlockSize != 0) {
      Error = Disk + ": partition " + std::to_string(Number) + " does not start and end on a block of " +
              std::to_string(BlockSize) + " bytes";
      return std::nullopt;
    }
    Entry.Start = StartBytes / BlockSize;
    Entry.Size = SizeBytes / BlockSize;
    // All entries of an MBR carry the same disk signature and differ by number and place; each GPT
    // entry has a GUID of its own.
    if (Table.Kind == TableKind::Mbr) {
      Entry.Signature = DiskSignature;
      Entry.SignatureText = DiskSignatureText;
    } else {
      const char *Uuid = blkid_partition_get_uuid(Partition);
      const auto Guid = Uuid != nullptr ? GuidBytes(Uuid) : std::nullopt;
      if (!Guid) {
        Error = Disk + ": GPT partition " + std::to_string(Number) + " has no unique partition GUID";
        return std::nullopt;
      }
      Entry.Signature = *Guid;
      // GuidBytes has accepted this text, so it holds only hex digits and dashes, and toupper
      // changes just the letters.
      for (const char c : std::string(Uuid)) Entry.SignatureText += static_cast<char>(std::toupper(c));
    }
    Table.Entries.push_back(Entry);
  }
  return Table;
}

}  // namespace devpath
