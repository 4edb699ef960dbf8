// path-of: the device path of a disk, a partition or a file on this machine, as text, hex or JSON.
#include <iostream>
#include <sstream>

#include "CommandSupport.h"
#include "DeviceLocation.h"
#include "Quoting.h"
#include "TextEncoding.h"

namespace devpath {

const char PathOfUsage[] =
    "usage: devpath path-of [OPTIONS] FILE|DEVICE\n"
    "       devpath path-of [OPTIONS] --disk DISK\n"
    "\n"
    "Prints the device path firmware reaches a file, a partition or a disk by: the partition's hard-drive\n"
    "node from the disk's partition table, then the file's path on that partition, with backslashes. By\n"
    "default the short form HD(...)/\\FILE, which firmware finds on whichever disk holds the partition; a\n"
    "disk gives one line a partition. Loop, device-mapper, md RAID and network block devices have no\n"
    "firmware path and are refused. Only reads.\n"
    "\n"
    "  --full            the hardware nodes first, from sysfs: PCI root, Pci bridges and device, then the\n"
    "                    bus (NVMe, Sata, Scsi, USB, SD, eMMC; nothing for virtio-blk)\n"
    "  --disk DISK       DISK is a whole disk: a block device or a disk image file\n"
    "  --partition N     of a disk, only partition N\n"
    "  --loader PATH     of a disk or a partition, the file PATH on the partition ('/' or '\\')\n"
    "  --block-size N    the logical block size of an image file (default 512)\n"
    "  --hex             the binary paths as lower-case hex, one a line\n"
    "  --json            one JSON object (its members: man devpath)\n"
    "  --sysfs DIR       read sysfs from DIR (default /sys)\n"
    "  --dev DIR         the device files' folder (default /dev)\n"
    "  --mountinfo FILE  the mount table (default /proc/self/mountinfo)\n";

namespace {

// The bound handed to Decimal is the largest 32-bit value, so the cast loses nothing. Zero is
// refused like text that is no number.
std::optional<uint32_t> PositiveNumber(const std::string &Text) {
  const auto Value = Decimal(Text, 0xFFFFFFFF);
  if (!Value || *Value == 0) return std::nullopt;
  return static_cast<uint32_t>(*Value);
}

std::string TableName(TableKind Kind) { return Kind == TableKind::Gpt ? "gpt" : "mbr"; }

// Builds the JSON object of one path; PathOfCommand joins these with commas. Text is passed in
// because the caller has already converted the path and handled a failure there.
std::string JsonPath(const LocatedPath &Path, const std::string &Text) {
  std::ostringstream Out;
  Out << "{\"device\":" << JsonString(Path.Device) << ",\"text\":" << JsonString(Text)
      << ",\"hex\":" << JsonString(LowerHex(Path.Bytes.data(), Path.Bytes.size())) << ",\"partition\":";
  // The partition's start and size are in logical blocks, so blockSize goes out with them: start
  // 256 with blockSize 4096 is byte 1048576. Without both a partition and a table kind the member
  // is null.
  if (Path.Partition && Path.Table) {
    const PartitionEntry &P = *Path.Partition;
    Out << "{\"number\":" << P.Number << ",\"table\":" << JsonString(TableName(*Path.Table))
        << ",\"signature\":" << JsonString(P.SignatureText) << ",\"start\":" << P.Start << ",\"size\":" << P.Size
        << ",\"blockSize\":" << Path.BlockSize << "}";
  } else {
    Out << "null";
  }
  // A missing file or file system is a bare null, which a JSON reader can tell from a string.
  Out << ",\"file\":" << (Path.File ? JsonString(*Path.File) : "null")
      << ",\"fileSystem\":" << (Path.FileSystem ? JsonString(*Path.FileSystem) : "null") << "}";
  return Out.str();
}

}  // namespace

// Returns the problem, or nothing when all is well. Both path-of and LocatedEntryPath use it, so
// the messages name no command and each caller sets Target and AsDisk itself. After a problem,
// Request may be partly filled and should not be used.
std::optional<std::string> ReadLocationOptions(const ParsedArguments &Parsed, LocationRequest &Request) {
  Request.Full = Parsed.Has("--full");
  if (Parsed.Has("--partition")) {
    Request.Partition = PositiveNumber(Parsed.Value("--partition"));
    if (!Request.Partition) return "--partition takes a partition number from 1, not " + Parsed.Value("--partition");
  }
  if (Parsed.Has("--block-size")) {
    const auto Size = PositiveNumber(Parsed.Value("--block-size"));
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 3072 & 3071
    // is 2048 and is refused.
    if (!Size || *Size < 512 || *Size > 65536 || (*Size & (*Size - 1)) != 0)
      return "--block-size takes a power of two from 512 to 65536, not " + Parsed.Value("--block-size");
    Request.BlockSize = Size;
  }
  // An option that was not given leaves the default in Request as it is.
  if (Parsed.Has("--loader")) Request.Loader = Parsed.Value("--loader");
  if (Parsed.Has("--sysfs")) Request.Roots.Sysfs = Parsed.Value("--sysfs");
  if (Parsed.Has("--dev")) Request.Roots.Dev = Parsed.Value("--dev");
  if (Parsed.Has("--mountinfo")) Request.Roots.MountInfo = Parsed.Value("--mountinfo");
  return std::nullopt;
}

// Converts a binary path to UTF-8 with the library's own writer, asking for the shortcut forms of
// nodes. Gives nothing, with the library's message in Error, when the writer rejects the bytes.
std::optional<std::string> PathText(const std::vector<uint8_t> &Bytes, std::string &Error) {
  const DEVICE_PATH_TABLES Tables = BindLibrary();
  CHAR16 *Text = nullptr;
  const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes.data()),
                                                     Bytes.size(), false, true, &Tables, &Text);
  if (EFI_ERROR(Result.Status)) {
    Error = Result.Message;
    return std::nullopt;
  }
  // The text is copied before its buffer goes back through the FreePool of the same tables that
  // were handed to the writer.
  const std::u16string Wide = Text;
  Tables.BootServices->FreePool(Text);
  return Utf8Of(Wide);
}

// Has three outcomes: a returned text is a problem; nothing returned with Bytes empty means
// neither --path-of nor --disk was given; nothing returned with Bytes filled is the path found. A
// caller must look at Bytes to tell the last two apart.
std::optional<std::string> LocatedEntryPath(const ParsedArguments &Parsed, std::vector<uint8_t> &Bytes) {
  Bytes.clear();
  const bool Of = Parsed.Has("--path-of"), Disk = Parsed.Has("--disk");
  if (!Of && !Disk) {
    // These options only refine a location, so without one they are refused rather than silently
    // ignored.
    for (const char *Option : {"--partition", "--loader", "--full", "--block-size"})
      if (Parsed.Has(Option)) return std::string(Option) + " goes with --path-of or --disk";
    return std::nullopt;
  }
  if (Of && Disk) return std::string("--path-of or --disk, not both");
  LocationRequest Request;
  Request.Target = Parsed.Value(Of ? "--path-of" : "--disk");
  Request.AsDisk = Disk;
  if (auto Problem = ReadLocationOptions(Parsed, Request)) return Problem;
  const LocationResult Located = Locate(Request);
  for (const std::string &Warning : Located.Warnings) std::cerr << "devpath: warning: " << Warning << "\n";
  if (Located.Error) return *Located.Error;
  // An entry holds one path, but a whole disk can give one for each partition. None at all is
  // refused here too, so front() below has an element.
  if (Located.Paths.size() != 1)
    return Quote(Request.Target) + " has " + std::to_string(Located.Paths.size()) +
           " partitions: choose the entry's with --partition";
  Bytes = Located.Paths.front().Bytes;
  return std::nullopt;
}

// Checks all arguments before Locate touches the machine, then prints each path found in one of
// three forms. Warnings go to standard error in every form, so standard output holds only results.
int PathOfCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  // The options with nullptr are only asked about with Has; the others are also read with Value.
  if (auto Status = ParseArguments("path-of", PathOfUsage,
                                   {{"--full", nullptr},
                                    {"--disk", "DISK"},
                                    {"--partition", "N"},
                                    {"--loader", "PATH"},
                                    {"--block-size", "N"},
                                    {"--hex", nullptr},
                                    {"--json", nullptr},
                                    {"--sysfs", "DIR"},
                                    {"--dev", "DIR"},
                                    {"--mountinfo", "FILE"}},
                                   Arguments, Parsed))
    return *Status;
  LocationRequest Request;
  if (Parsed.Has("--disk")) {
    if (!Parsed.Operands.empty()) return Usage("path-of takes FILE|DEVICE or --disk DISK, not both", PathOfUsage);
    Request.Target = Parsed.Value("--disk");
    Request.AsDisk = true;
  } else {
    if (Parsed.Operands.size() != 1) return Usage("path-of takes one FILE or DEVICE", PathOfUsage);
    Request.Target = Parsed.Operands[0];
  }
  // Each option picks the whole output format, and the loop below tests --json first, so --hex
  // would have no effect beside it.
  if (Parsed.Has("--hex") && Parsed.Has("--json")) return Usage("path-of: --hex or --json, not both", PathOfUsage);
  if (const auto Problem = ReadLocationOptions(Parsed, Request)) return Usage("path-of: " + *Problem, PathOfUsage);
  const bool Json = Parsed.Has("--json");

  const LocationResult Located = Locate(Request);
  for (const std::string &Warning : Located.Warnings) std::cerr << "devpath: path-of: warning: " << Warning << "\n";
  if (Located.Error) {
    // With --json a failed search still gives a JSON object on standard output, while the exit
    // status comes from Fail.
    if (Json) std::cout << "{\"error\":" << JsonString(*Located.Error) << "}\n";
    return Fail("path-of", *Located.Error);
  }
  std::string Paths, Warnings;
  for (const LocatedPath &Path : Located.Paths) {
    std::string Error;
    // Every path is turned into text, even for --hex, so bytes the library cannot read back are
    // never printed as a result. JSON is collected in Paths and printed after the loop, so a
    // failure midway leaves no half-written object; in the other forms the lines before it are
    // already out.
    const auto Text = PathText(Path.Bytes, Error);
    if (!Text) return Fail("path-of", "the path built for " + Path.Device + " does not read back: " + Error);
    if (Json)
      Paths += (Paths.empty() ? "" : ",") + JsonPath(Path, *Text);
    else if (Parsed.Has("--hex"))
      std::cout << LowerHex(Path.Bytes.data(), Path.Bytes.size()) << "\n";
    else
      std::cout << ForTerminal(*Text) << "\n";
  }
  // The same warnings are repeated inside the JSON object, for a reader that sees only standard
  // output.
  for (const std::string &Warning : Located.Warnings) Warnings += (Warnings.empty() ? "" : ",") + JsonString(Warning);
  if (Json) std::cout << "{\"paths\":[" << Paths << "],\"warnings\":[" << Warnings << "],\"error\":null}\n";
  return Ok;
}

}  // namespace devpath
