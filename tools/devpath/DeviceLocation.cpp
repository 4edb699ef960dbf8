// Which disk, partition and file a FILE or DEVICE names, and the path firmware would reach it by. The block
// device behind a name comes from sysfs (by device number, or by its name in the /dev root for a test's
// stand-in file), the file system behind a file from the mount table.
#include "DeviceLocation.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Quoting.h"
#include "TextEncoding.h"

namespace devpath {

namespace {

namespace fs = std::filesystem;

constexpr uint8_t MediaType = 4, HardDriveSubType = 1, FilePathSubType = 4;
// Joined puts this after the last part of a path; without it a reader of the bytes could not tell
// where the path ends.
const std::vector<uint8_t> EndNode{0x7F, 0xFF, 0x04, 0x00};

// Filled by DiskOf for a device or by FromImage for an image file. An image has no place in sysfs,
// so its Folder stays empty and must not be handed to Prefix.
struct Disk {
  fs::path Folder;  // in sysfs
  std::string Name;
  std::string DeviceFile;  // under the /dev root, or the image file
  uint32_t BlockSize = 512;
};

// One line of the mount table. Device stays text because it serves as the name of a link under
// dev/block in sysfs, "8:1" for example.
struct Mount {
  std::string Device;  // major:minor
  std::string Root;    // the mounted folder within its file system
  std::string Point;
  std::string Type;
  std::string Source;
};

// A virtual block device has no place on any bus: what kind it is, for the message, or nothing.
std::optional<std::string> VirtualKind(const fs::path &Folder, const LocationRoots &Roots) {
  // The comparison below is by text alone, so both sides must be resolved: Folder arrives
  // canonical from the callers, and the devices folder is made so here. When it cannot be
  // resolved, the disk counts as not virtual.
  std::error_code Status;
  const fs::path Devices = fs::canonical(fs::path(Roots.Sysfs) / "devices", Status);
  if (Status) return std::nullopt;
  const fs::path Below = Folder.lexically_relative(Devices);
  // For /sys/devices/virtual/block/loop0 the rest is virtual/block/loop0, so the first part
  // decides. A disk on a real bus begins with something else, such as pci0000:00.
  auto Part = Below.begin();
  if (Part == Below.end() || *Part != "virtual") return std::nullopt;
  if (++Part != Below.end() && *Part == "nvme-subsystem") return std::nullopt;  // multipath NVMe: real disks
  const std::string Name = Folder.filename().string();
  if (Name.rfind("loop", 0) == 0) return "a loop device";
  if (Name.rfind("dm-", 0) == 0) return "a device-mapper device";
  if (Name.rfind("md", 0) == 0) return "an md RAID device";
  if (Name.rfind("nbd", 0) == 0) return "a network block device";
  return "a virtual block device";
}

// Subject has to read on into " is ...": either a plain name, or a clause such as "sda1 is on
// dm-0, which".
std::string VirtualRefusal(const std::string &Subject, const std::string &Kind) {
  return Subject + " is " + Kind +
         ": it has no firmware device path (--disk IMAGE reads the partitions of a disk "
         "image file)";
}

// An attribute that is absent and one that Decimal rejects both come out as nothing, so callers
// need a single test for the two.
std::optional<uint64_t> Number(const std::optional<std::string> &Text) {
  return Text ? Decimal(*Text, UINT64_MAX) : std::nullopt;
}

// The sysfs folder of the block device that Target names, if it names one.
std::optional<fs::path> BlockFolder(const std::string &Target, const struct stat &Info, const LocationRoots &Roots) {
  std::error_code Status;
  // st_rdev is the number of the device the node stands for, not of the file system the node lies
  // on. With number 8:1 the link dev/block/8:1 resolves to the partition's folder, whose parent is
  // the disk's folder; later steps rely on that nesting.
  if (S_ISBLK(Info.st_mode)) {
    const fs::path Link = fs::path(Roots.Sysfs) / "dev" / "block" /
                          (std::to_string(major(Info.st_rdev)) + ":" + std::to_string(minor(Info.st_rdev)));
    fs::path Folder = fs::canonical(Link, Status);
    if (!Status) return Folder;
    return std::nullopt;
  }
  // A file right in the /dev root stands for the block device of its name (tests make disks so).
  const fs::path File = fs::canonical(Target, Status);
  if (Status) return std::nullopt;
  const fs::path Dev = fs::canonical(Roots.Dev, Status);
  // Only a direct child of the /dev root qualifies. Any other file gets no folder here, and Run
  // then treats it as an image or as a file on a mounted file system.
  if (Status || File.parent_path() != Dev) return std::nullopt;
  fs::path Folder = fs::canonical(fs::path(Roots.Sysfs) / "class" / "block" / File.filename(), Status);
  if (!Status) return Folder;
  return std::nullopt;
}

// The kernel puts a "partition" attribute in a partition's folder and not in a whole disk's. The
// error_code form makes a failed lookup read as "not a partition" instead of throwing.
bool IsPartition(const fs::path &Folder) {
  std::error_code Status;
  return fs::exists(Folder / "partition", Status);
}

// Folder must be that of the whole disk, since the queue folder lies there and not under a
// partition; callers holding a partition pass its parent.
std::optional<Disk> DiskOf(const fs::path &Folder, const LocationRoots &Roots, std::string &Error) {
  Disk D;
  D.Folder = Folder;
  D.Name = Folder.filename().string();
  D.DeviceFile = (fs::path(Roots.Dev) / D.Name).string();
  const auto Size = Number(ReadAttribute((Folder / "queue" / "logical_block_size").string()));
  // A power of two shares no bit with the number one below it: 4096 & 4095 is 0, while 520 & 519
  // is 512 and is refused. A missing size is an error too, not taken as 512, because a wrong size
  // would look for a GPT in the wrong place.
  if (!Size || *Size < 512 || *Size > 65536 || (*Size & (*Size - 1)) != 0) {
    Error = "no logical block size for " + D.Name + " (" + (Folder / "queue" / "logical_block_size").string() + ")";
    return std::nullopt;
  }
  D.BlockSize = static_cast<uint32_t>(*Size);
  return D;
}

// The fields carry no tags, so their order and widths are the format: 4 + 8 + 8 bytes, the 16 of
// the signature and 2 type bytes make 38, or 42 with the node's header. Start goes in as the table
// counts it; Start512 serves only for the comparison with the kernel.
std::vector<uint8_t> HardDriveNode(TableKind Kind, const PartitionEntry &Entry) {
  std::vector<uint8_t> Fields;
  PutLittle(Fields, Entry.Number, 4);
  PutLittle(Fields, Entry.Start, 8);
  PutLittle(Fields, Entry.Size, 8);
  Fields.insert(Fields.end(), Entry.Signature.begin(), Entry.Signature.end());
  const uint8_t Type = Kind == TableKind::Gpt ? 2 : 1;  // MBRType and SignatureType agree for both
  Fields.push_back(Type);
  Fields.push_back(Type);
  return Node(MediaType, HardDriveSubType, Fields);
}

std::optional<std::vector<uint8_t>> FileNode(const std::string &Text, std::string &Error) {
  std::u16string Wide;
  if (auto Problem = host::Utf8ToUtf16(Text, Wide)) {
    Error = "the file name " + Quote(Text) + " has no CHAR16 form: " + Problem->Message;
    return std::nullopt;
  }
  // A node's length field has 16 bits and covers the 4 header bytes, the text and its closing
  // zero. 32764 units give 32765 * 2 + 4 = 65534 and fit; one more gives 65536 and would wrap.
  if ((Wide.size() + 1) * 2 + 4 > 0xFFFF) {
    Error = "the file name is too long for a file-path node";
    return std::nullopt;
  }
  std::vector<uint8_t> Fields;
  for (const char16_t c : Wide) PutLittle(Fields, c, 2);
  // The closing zero that the + 1 in the length check above counts.
  PutLittle(Fields, 0, 2);
  return Node(MediaType, FilePathSubType, Fields);
}

// A loader path as given ("EFI/BOOT/BOOTX64.EFI" or "\EFI\BOOT\BOOTX64.EFI") in the stored form.
std::optional<std::string> LoaderText(const std::string &Given, std::string &Error) {
  std::string Text;
  for (const char c : Given) Text += c == '/' ? '\\' : c;
  // After the slashes are turned, "/" or "//" is nothing but backslashes: it names the root
  // folder, not a loader.
  if (Text.empty() || Text.find_first_not_of('\\') == std::string::npos) {
    Error = "--loader names no file";
    return std::nullopt;
  }
  // Added only where missing, so both ways of writing a loader path end as the same text and the
  // same node.
  if (Text[0] != '\\') Text.insert(Text.begin(), '\\');
  return Text;
}

std::string Decoded(const std::string &Field) {
  // mountinfo writes space, tab, newline and backslash in names as \NNN octal.
  std::string Out;
  for (size_t i = 0; i < Field.size(); ++i) {
    // Only a backslash with three octal digits after it is an escape; anything else is copied as
    // it stands. The first digit stops at 3 so that the value fits a byte: \377 is 255.
    if (Field[i] == '\\' && i + 3 < Field.size() && Field[i + 1] >= '0' && Field[i + 1] <= '3' && Field[i + 2] >= '0' &&
        Field[i + 2] <= '7' && Field[i + 3] >= '0' && Field[i + 3] <= '7') {
      // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a space.
      Out += static_cast<char>((Field[i + 1] - '0') * 64 + (Field[i + 2] - '0') * 8 + (Field[i + 3] - '0'));
      // With the loop's own step this passes all four characters, so a backslash that came from
      // \134 is not taken for the start of another escape.
      i += 3;
    } else {
      Out += Field[i];
    }
  }
  return Out;
}

std::optional<std::vector<Mount>> ReadMounts(const std::string &File, std::string &Error) {
  std::ifstream In(File);
  if (!In) {
    Error = "cannot read the mount table " + File + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<Mount> Mounts;
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream Fields(Line);
    std::vector<std::string> Words;
    // Splitting comes before decoding: a space inside a name is still \040 here and keeps its word
    // whole.
    for (std::string Word; Fields >> Word;) Words.push_back(Word);
    // ID PARENT MAJ:MIN ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    size_t Dash = 6;
    while (Dash < Words.size() && Words[Dash] != "-") ++Dash;
    // The optional fields vary in number, so the type is found from the "-". In "36 35 8:1 / /boot
    // rw shared:1 - vfat /dev/sda1 rw" the dash is word 7, the type word 8 and the source word 9.
    // A line without a dash, or with too little after it, is passed over without an error.
    if (Words.size() < 6 || Dash + 2 >= Words.size()) continue;
    Mounts.push_back(Mount{Words[2], Decoded(Words[3]), Decoded(Words[4]), Words[Dash + 1], Decoded(Words[Dash + 2])});
  }
  return Mounts;
}

// The mount that holds Path: the longest mount point above it, the later one where several are stacked.
const Mount *MountOf(const std::vector<Mount> &Mounts, const fs::path &Path) {
  // The result points into Mounts, so it holds only as long as that vector is neither changed nor
  // destroyed.
  const Mount *Best = nullptr;
  size_t BestDepth = 0;
  for (const Mount &M : Mounts) {
    const fs::path Point = fs::path(M.Point).lexically_normal();
    const fs::path Below = Path.lexically_relative(Point);
    // The comparison goes by whole names: /bootx/a seen from /boot is ../bootx/a and is dropped,
    // which a plain text prefix would have let through. The mount point itself gives "." and
    // counts as held.
    if (Below.empty() || *Below.begin() == "..") continue;
    // Depth counts path parts, the root included: "/" is 1 and /boot/efi is 3, so a file below
    // /boot/efi goes to that mount rather than to "/".
    const auto Depth = static_cast<size_t>(std::distance(Point.begin(), Point.end()));
    if (Best == nullptr || Depth >= BestDepth) Best = &M, BestDepth = Depth;
  }
  return Best;
}

// Strings nodes together and closes them with one end node, so no part may bring its own. A null
// part is left out and an empty one adds nothing, which lets callers pass the optional hardware,
// loader and file pieces without a case for each.
std::vector<uint8_t> Joined(std::initializer_list<const std::vector<uint8_t> *> Parts) {
  std::vector<uint8_t> Bytes;
  for (const auto *Part : Parts)
    if (Part != nullptr) Bytes.insert(Bytes.end(), Part->begin(), Part->end());
  Bytes.insert(Bytes.end(), EndNode.begin(), EndNode.end());
  return Bytes;
}

// For a path without a partition: the table kind and the partition entry are left as LocatedPath
// sets them.
LocatedPath Located(std::vector<uint8_t> Bytes, std::string Device, uint32_t BlockSize) {
  LocatedPath Path;
  Path.Bytes = std::move(Bytes);
  Path.Device = std::move(Device);
  Path.BlockSize = BlockSize;
  return Path;
}

LocatedPath Located(std::vector<uint8_t> Bytes, std::string Device, const PartitionTable &Table,
                    const PartitionEntry &Entry) {
  LocatedPath Path = Located(std::move(Bytes), std::move(Device), Table.BlockSize);
  Path.Table = Table.Kind;
  Path.Partition = Entry;
  return Path;
}

// Serves one request: Run picks the route, and the routes add to Result or record an error in it.
// A method's false means that Result.Error is already set, so a caller just returns. It keeps a
// reference to the request, which must outlive it.
class Locator {
 public:
  explicit Locator(const LocationRequest &Request) : R(Request) {}

  LocationResult Run();

 private:
  // Stays ahead of Target: members are initialised in the order they are declared, and Target
  // reads R.
  const LocationRequest &R;
  const std::string Target = Quote(R.Target);  // for messages
  LocationResult Result;
  // Set by Run before any route starts, so the routes can test it to learn whether --loader was
  // given.
  std::optional<std::vector<uint8_t>> Loader;  // the --loader file-path node
  std::string LoaderName;                      // and its text

  // Drops the paths found so far, so that a failed request does not hand back part of an answer.
  // The false result allows "return Failed(...)" in the methods that return bool.
  bool Failed(const std::string &Message) {
    Result.Error = Message;
    Result.Paths.clear();
    return false;
  }
  bool Prefix(const Disk &D, std::vector<uint8_t> &Bytes);
  bool DiskPaths(const Disk &D, bool Image, const std::optional<PartitionTable> &Table);
  std::optional<PartitionTable> TableOf(const Disk &D);
  bool FromBlockDevice(const fs::path &Folder);
  bool FromImage();
  bool FromFile();
  bool PartitionPath(const fs::path &Folder, const std::vector<uint8_t> *File, const std::string &FileText,
                     const std::string &FileSystem);
};

// Gives the nodes that lead to the disk. For the short form Bytes stays as the caller made it,
// empty, and the path then begins at its hard-drive node.
bool Locator::Prefix(const Disk &D, std::vector<uint8_t> &Bytes) {
  if (!R.Full) return true;
  std::string Error;
  const auto Nodes = HardwareNodes(D.Folder.string(), R.Roots, Error);
  if (!Nodes) return Failed(Error);
  Bytes = *Nodes;
  return true;
}

// An empty result has two meanings: the read failed, and Result.Error is set, or the disk simply
// has no table. Callers must look at Result.Error before they judge the table.
std::optional<PartitionTable> Locator::TableOf(const Disk &D) {
  std::string Error;
  auto Table = ReadPartitionTable(D.DeviceFile, D.BlockSize, Error);
  if (!Error.empty()) Failed(Error);
  return Table;
}

// Every partition of a disk, or the one asked for.
bool Locator::DiskPaths(const Disk &D, bool Image, const std::optional<PartitionTable> &Table) {
  // TableOf may just have failed; going on would replace its message with the wrong one about a
  // missing table.
  if (Result.Error) return false;
  if (!Table) return Failed(Quote(D.DeviceFile) + " has no partition table, so no partition to name");
  std::vector<uint8_t> Hardware;
  // An image has no sysfs folder to take hardware nodes from, so its paths are in the short form.
  if (!Image && !Prefix(D, Hardware)) return false;
  for (const PartitionEntry &Entry : Table->Entries) {
    if (R.Partition && Entry.Number != *R.Partition) continue;
    const auto Hd = HardDriveNode(Table->Kind, Entry);
    LocatedPath Path =
        Located(Joined({&Hardware, &Hd, Loader ? &*Loader : nullptr}), Image ? D.DeviceFile : D.Name, *Table, Entry);
    if (Loader) Path.File = LoaderName;
    Result.Paths.push_back(Path);
  }
  // Either no entry has the number asked for or the table has no entries; both are failures, so
  // success means at least one path.
  if (Result.Paths.empty())
    return Failed(Quote(D.DeviceFile) + (R.Partition ? " has no partition " + std::to_string(*R.Partition)
                                                     : std::string(" has an empty partition table")));
  return true;
}

bool Locator::FromImage() {
  // Refused before the image is read, since DiskPaths would otherwise skip the hardware nodes and
  // return a short path for a request for the full one.
  if (R.Full) return Failed(Target + " is an image file: it has no hardware path, so --full does not apply");
  Disk D;
  D.Name = D.DeviceFile = R.Target;
  // Sysfs says nothing of an image's block size, so the caller must give it when it is not 512.
  D.BlockSize = R.BlockSize.value_or(512);
  const auto Table = TableOf(D);
  return DiskPaths(D, true, Table);
}

// Builds the path of one partition the kernel knows, from the entry in the table on disk, once the
// two are seen to agree. Folder is the partition's own, inside its disk's folder.
bool Locator::PartitionPath(const fs::path &Folder, const std::vector<uint8_t> *File, const std::string &FileText,
                            const std::string &FileSystem) {
  std::string Error;
  const auto D = DiskOf(Folder.parent_path(), R.Roots, Error);
  if (!D) return Failed(Error);
  const std::string Name = Folder.filename().string();
  // The qualifier is needed: the variable being declared already hides the function of the same
  // name within its own initialiser.
  const auto Number = devpath::Number(ReadAttribute((Folder / "partition").string()));
  // Sysfs counts this in units of 512 bytes whatever the disk's block size. A partition at block
  // 256 of a disk with 4096-byte blocks shows 2048 here, so the check below compares it with
  // Start512 and not with Start.
  const auto Start = devpath::Number(ReadAttribute((Folder / "start").string()));
  if (!Number || !Start) return Failed("no partition number or start for " + Name + " in " + Folder.string());
  const auto Table = TableOf(*D);
  if (Result.Error) return false;
  if (!Table)
    return Failed(Quote(D->DeviceFile) + " shows no partition table, yet the kernel knows its partition " + Name);
  const PartitionEntry *Entry = nullptr;
  for (const PartitionEntry &Candidate : Table->Entries)
    if (Candidate.Number == *Number) Entry = &Candidate;
  // The kernel reads the table once; a table changed since then names other blocks than the kernel uses.
  if (Entry == nullptr || Entry->Start512 != *Start)
    return Failed("the partition table on " + Quote(D->DeviceFile) + " does not match the kernel's partition " + Name +
                  " (number " + std::to_string(*Number) + ", start " + std::to_string(*Start) +
                  " sectors of 512 bytes): was the table changed and not read again?");
  std::vector<uint8_t> Hardware;
  if (!Prefix(*D, Hardware)) return false;
  const auto Hd = HardDriveNode(Table->Kind, *Entry);
  // A path has one file node at most. FromFile refuses --loader, so File and Loader are not both
  // set here.
  const std::vector<uint8_t> *Tail = File != nullptr ? File : (Loader ? &*Loader : nullptr);
  LocatedPath Path = Located(Joined({&Hardware, &Hd, Tail}), Name, *Table, *Entry);
  // The file system's type is known only for a file found through its mount; a --loader path is
  // taken as given, and only its name is reported.
  if (File != nullptr) Path.File = FileText, Path.FileSystem = FileSystem;
  if (File == nullptr && Loader) Path.File = LoaderName;
  Result.Paths.push_back(Path);
  return true;
}

bool Locator::FromBlockDevice(const fs::path &Folder) {
  const bool Partition = IsPartition(Folder);
  const fs::path DiskFolder = Partition ? Folder.parent_path() : Folder;
  const std::string Name = Folder.filename().string();
  // Asked of the disk even when a partition was named, and ahead of the option checks, so a
  // partition of a loop device is refused for what it lies on.
  if (const auto Kind = VirtualKind(DiskFolder, R.Roots))
    return Failed(
        VirtualRefusal(Partition ? Name + " is on " + DiskFolder.filename().string() + ", which" : Name, *Kind));
  if (R.BlockSize) return Failed("--block-size is for an image file; a device's block size is read from sysfs");
  if (Partition) {
    if (R.AsDisk) return Failed(Folder.filename().string() + " is a partition; --disk takes a whole disk");
    if (R.Partition) return Failed(Folder.filename().string() + " is a partition; --partition goes with a disk");
    return PartitionPath(Folder, nullptr, "", "");
  }
  std::string Error;
  const auto D = DiskOf(Folder, R.Roots, Error);
  if (!D) return Failed(Error);
  // With --disk the request is for the partitions in the disk's table; without it, for the disk
  // itself, which the rest of this method handles.
  if (R.AsDisk) {
    const auto Table = TableOf(*D);
    return DiskPaths(*D, false, Table);
  }
  // The disk itself: firmware names a whole disk by its hardware path alone.
  if (R.Partition || Loader) return Failed("--partition and --loader go with --disk " + Target);
  if (!R.Full)
    return Failed(Name + " is a whole disk, which has no short form: --full gives its hardware path, --disk " + Target +
                  " its partitions");
  std::vector<uint8_t> Hardware;
  if (!Prefix(*D, Hardware)) return false;
  Result.Paths.push_back(Located(Joined({&Hardware}), D->Name, D->BlockSize));
  return true;
}

bool Locator::FromFile() {
  if (R.Partition || Loader) return Failed("--partition and --loader go with a disk, not with a file");
  if (R.BlockSize) return Failed("--block-size goes with --disk IMAGE");
  std::error_code Status;
  // Symbolic links are resolved first because MountOf compares paths by text: a link in one file
  // system to a file in another would otherwise pick the wrong mount.
  const fs::path File = fs::canonical(R.Target, Status);
  if (Status) return Failed("cannot resolve " + Target + ": " + Status.message());
  std::string Error;
  const auto Mounts = ReadMounts(R.Roots.MountInfo, Error);
  if (!Mounts) return Failed(Error);
  const Mount *M = MountOf(*Mounts, File);
  if (M == nullptr) return Failed("no mount in " + R.Roots.MountInfo + " holds " + File.string());
  // File systems such as tmpfs or btrfs report an anonymous device number like 0:35, which has no
  // link here, so they fail at this step.
  const fs::path Folder = fs::canonical(fs::path(R.Roots.Sysfs) / "dev" / "block" / M->Device, Status);
  if (Status)
    return Failed(Target + " is on a file system of type " + Quote(M->Type) + " (" + Quote(M->Source) + ", device " +
                  M->Device + ") that is not on a block device: firmware cannot reach it");
  const bool Partition = IsPartition(Folder);
  if (const auto Kind = VirtualKind(Partition ? Folder.parent_path() : Folder, R.Roots))
    return Failed(VirtualRefusal(Target + " is on " + Folder.filename().string() + ", which", *Kind));

  // The file's place within its file system: the mount's own root (not "/" for a bind mount), then the
  // rest of the path below the mount point.
  const fs::path Inside =
      (fs::path(M->Root) / File.lexically_relative(fs::path(M->Point).lexically_normal())).lexically_normal();
  // With mount root /sub, mount point /mnt and file /mnt/EFI/a.efi, Inside is /sub/EFI/a.efi and
  // Text becomes \sub\EFI\a.efi.
  std::string Text;
  for (const auto &Part : Inside) {
    const std::string Name = Part.string();
    if (Name == "/" || Name == "." || Name.empty()) continue;
    // Linux allows a backslash in a name, but in the node it would read as a separator and name a
    // different file.
    if (Name.find('\\') != std::string::npos)
      return Failed("the file name " + Quote(Name) + " holds a backslash, which separates names in a file-path node");
    Text += "\\" + Name;
  }
  // No names are left when the target is the root folder of its file system.
  if (Text.empty()) Text = "\\";
  const auto Node = FileNode(Text, Error);
  if (!Node) return Failed(Error);
  if (M->Type != "vfat" && M->Type != "msdos")
    Result.Warnings.push_back(Target + " is on a file system of type " + Quote(M->Type) +
                              ", not FAT: firmware reads FAT, so it is unlikely to find the file");
  // The file node goes along as the tail, after the partition's hard-drive node.
  if (Partition) return PartitionPath(Folder, &*Node, Text, M->Type);
  // A file system on a whole disk: no partition for the short form; the full form names the disk.
  if (!R.Full)
    return Failed(Target + " is on " + Folder.filename().string() +
                  ", a whole disk without partitions: the short form needs a partition; --full gives the disk's "
                  "hardware path");
  const auto D = DiskOf(Folder, R.Roots, Error);
  if (!D) return Failed(Error);
  std::vector<uint8_t> Hardware;
  if (!Prefix(*D, Hardware)) return false;
  // With no partition, the file node follows the disk's hardware nodes directly.
  LocatedPath Path = Located(Joined({&Hardware, &*Node}), D->Name, D->BlockSize);
  Path.File = Text, Path.FileSystem = M->Type;
  Result.Paths.push_back(Path);
  return true;
}

LocationResult Locator::Run() {
  if (R.Loader) {
    std::string Error;
    const auto Text = LoaderText(*R.Loader, Error);
    // The comma runs Failed for its effect on Result and then returns Result, since this method
    // does not return a bool.
    if (!Text) return Failed(Error), Result;
    LoaderName = *Text;
    Loader = FileNode(*Text, Error);
    if (!Loader) return Failed(Error), Result;
  }
  struct stat Info {};
  // stat follows symbolic links, so a name such as one under /dev/disk/by-id reaches the block
  // device behind it.
  if (stat(R.Target.c_str(), &Info) != 0) {
    Failed("cannot find " + Target + ": " + std::strerror(errno));
    return Result;
  }
  // Asked before the file's type is tested: a regular file in the /dev root may stand for a disk,
  // and the tests below would take it for an image or an ordinary file.
  const auto Folder = BlockFolder(R.Target, Info, R.Roots);
  if (Folder) {
    // The bool results of the routes can be ignored here, because a failure is already recorded in
    // Result.
    FromBlockDevice(*Folder);
  } else if (S_ISBLK(Info.st_mode)) {
    Failed(Target + " is a block device that " + R.Roots.Sysfs + "/dev/block does not know");
  } else if (R.AsDisk) {
    if (S_ISREG(Info.st_mode))
      FromImage();
    else
      Failed(Target + " is neither a disk nor a disk image file");
  } else if (S_ISREG(Info.st_mode) || S_ISDIR(Info.st_mode)) {
    FromFile();
  } else {
    Failed(Target + " is neither a file, a folder nor a block device");
  }
  return Result;
}

}  // namespace

// The Locator lives until the end of this statement and Run returns a copy of its Result, so
// nothing returned refers back to it.
LocationResult Locate(const LocationRequest &Request) { return Locator(Request).Run(); }

}  // namespace devpath
