// The device path of a disk, a partition or a file on this machine: the hard-drive node from the disk's
// partition table, the file-path node from the file's place on its mount, and with Full the hardware nodes
// before them from sysfs. path-of prints these paths; make-load-option builds its entry from one.
#ifndef PCIHOOK_TOOLS_DEVPATH_DEVICE_LOCATION_H
#define PCIHOOK_TOOLS_DEVPATH_DEVICE_LOCATION_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PartitionTable.h"

namespace devpath {

// Where the machine's views are read from; tests point them at fixtures.
struct LocationRoots {
  std::string Sysfs = "/sys";
  std::string Dev = "/dev";
  std::string MountInfo = "/proc/self/mountinfo";
};

struct LocationRequest {
  std::string Target;                 // a FILE or DEVICE; with AsDisk, the disk (block device or image file)
  bool AsDisk = false;                // --disk: Target is a whole disk, possibly an image file
  std::optional<uint32_t> Partition;  // of a disk: this partition only
  std::optional<std::string> Loader;  // of a disk or partition: a file on the partition ('/' or '\')
  bool Full = false;                  // the hardware nodes too
  std::optional<uint32_t> BlockSize;  // an image file's logical block size (default 512)
  LocationRoots Roots;
};

struct LocatedPath {
  std::vector<uint8_t> Bytes;      // the whole binary path, end node included
  std::string Device;              // the block device's name in sysfs, or the image file
  std::optional<TableKind> Table;  // with Partition below
  std::optional<PartitionEntry> Partition;
  uint32_t BlockSize = 0;
  std::optional<std::string> File;  // the file-path node's text, as stored
  std::optional<std::string> FileSystem;
};

struct LocationResult {
  std::vector<LocatedPath> Paths;  // one a partition (or one for the disk itself)
  std::vector<std::string> Warnings;
  std::optional<std::string> Error;  // set when no path could be made
};

LocationResult Locate(const LocationRequest &Request);

struct ParsedArguments;

// The options that path-of and make-load-option share (--partition, --loader, --full, --block-size, --sysfs,
// --dev, --mountinfo) from Parsed into Request. A value that is not valid gives the message to report.
std::optional<std::string> ReadLocationOptions(const ParsedArguments &Parsed, LocationRequest &Request);

// The binary path's text as to-text writes it; on failure the library's message.
std::optional<std::string> PathText(const std::vector<uint8_t> &Bytes, std::string &Error);

// For the commands that build a boot entry: the one path that --path-of FILE|DEVICE or --disk DISK (with
// --partition, --loader and the options above) name, into Bytes, its warnings on standard error. Bytes
// stays empty when neither option is given. On failure the message to report.
std::optional<std::string> LocatedEntryPath(const ParsedArguments &Parsed, std::vector<uint8_t> &Bytes);

int PathOfCommand(const std::vector<std::string> &Arguments);
extern const char PathOfUsage[];

// The hardware nodes of the whole disk whose sysfs folder (under Roots.Sysfs/devices) is DiskFolder, end
// node not included. On failure Error says why.
std::optional<std::vector<uint8_t>> HardwareNodes(const std::string &DiskFolder, const LocationRoots &Roots,
                                                  std::string &Error);

// A node of Type and SubType with Fields after its header.
std::vector<uint8_t> Node(uint8_t Type, uint8_t SubType, const std::vector<uint8_t> &Fields);
// Value's Bytes low bytes, little-endian, appended to Out.
void PutLittle(std::vector<uint8_t> &Out, uint64_t Value, size_t Bytes);

// Text of decimal digits alone (at most 19) whose value is at most Limit; nothing for other text.
std::optional<uint64_t> Decimal(const std::string &Text, uint64_t Limit);

// The first line of a sysfs attribute file, without its newline; nothing when it cannot be read.
std::optional<std::string> ReadAttribute(const std::string &File);

}  // namespace devpath

#endif
