// devpath path-of as built, over a made-up machine in a scratch folder: sysfs trees in the shape of real ones
// (the same folders, symlinks and attribute files) for NVMe, SATA, virtio-blk, virtio-scsi, USB and SD, a
// /dev root whose disks are images written by sfdisk, and a mount table. The partition nodes are checked
// against sfdisk's own listing of the same images. Nothing here attaches a loop device or mounts anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

Outcome Devpath(const std::vector<std::string> &Arguments) { return RunProgram(DEVPATH_PROGRAM, Arguments); }

void Write(const fs::path &File, const std::string &Text) {
  fs::create_directories(File.parent_path());
  std::ofstream(File) << Text;
}

void Link(const fs::path &Link, const fs::path &Target) {
  fs::create_directories(Link.parent_path());
  fs::create_symlink(Target, Link);
}

std::string Command(const std::string &Line) {
  std::string Out;
  if (std::FILE *Pipe = popen(Line.c_str(), "r")) {
    char Block[4096];
    for (size_t Got; (Got = std::fread(Block, 1, sizeof Block, Pipe)) > 0;) Out.append(Block, Got);
    if (pclose(Pipe) != 0) Out.clear();
  }
  return Out;
}

// The GPT image: partitions 1 and 3 (entry 2 left empty, so numbers are entry places, not counts).
constexpr char GptScript[] =
    "label: gpt\n"
    "label-id: 5E0D9C1A-7B3F-4E21-9A6C-2F8B1D4E7A90\n"
    "start=2048, size=8192, type=C12A7328-F81F-11D2-BA4B-00A0C93EC93B, "
    "uuid=1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D\n"
    "3: start=10240, size=2048, type=0FC63DAF-8483-4772-8E79-3D69D8477DE4, "
    "uuid=AABBCCDD-EEFF-0011-2233-445566778899\n";
constexpr char MbrScript[] =
    "label: dos\n"
    "label-id: 0x12345678\n"
    "start=2048, size=4096, type=ef\n"
    "start=6144, size=2048, type=83\n";
constexpr char Guid4k[] = "6A3B2C1D-0E0F-4A5B-8C7D-9E8F7A6B5C4D";
constexpr char Esp[] = "HD(1,GPT,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D,0x800,0x2000)";
constexpr char MbrEsp[] = "HD(1,MBR,0x12345678,0x800,0x1000)";

// A disk of the made-up machine: where its folder lies below sys/devices, its name, the attribute files of
// its bus (relative to sys/devices), and the hardware nodes firmware would give it.
struct DiskShape {
  const char *Name;
  const char *Folder;
  unsigned Major;
  std::vector<std::pair<std::string, std::string>> Files;
  std::vector<std::pair<std::string, std::string>> Links;
  const char *Hardware;  // the --full prefix, or the start of the expected error
};

const std::vector<DiskShape> &Disks() {
  static const std::vector<DiskShape> Shapes = {
      {"nvme0n1",
       "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1",
       259,
       {{"pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nsid", "1\n"},
        {"pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/eui", "00 25 38 5b 71 b0 a0 b2\n"}},
       {},
       "PcieRoot(0x0)/Pci(0x1D,0x0)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-5B-71-B0-A0-B2)"},
      // Native NVMe multipath: the namespace hangs below its subsystem, its paths below the controllers.
      // This one has no EUI-64, so sysfs shows no eui file.
      {"nvme1n2",
       "virtual/nvme-subsystem/nvme-subsys1/nvme1n2",
       259,
       {{"virtual/nvme-subsystem/nvme-subsys1/nvme1n2/nsid", "2\n"},
        {"pci0000:00/0000:00:1c.4/0000:3e:00.0/nvme/nvme1/nvme1c1n2/nsid", "2\n"}},
       {{"virtual/nvme-subsystem/nvme-subsys1/nvme1n2/multipath/nvme1c1n2",
         "../../../../../pci0000:00/0000:00:1c.4/0000:3e:00.0/nvme/nvme1/nvme1c1n2"}},
       "PcieRoot(0x0)/Pci(0x1C,0x4)/Pci(0x0,0x0)/NVMe(0x2,00-00-00-00-00-00-00-00)"},
      // ata3 is the machine's third port but the controller's second (port_no counts from 1).
      {"sda",
       "pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0/block/sda",
       8,
       {{"pci0000:00/0000:00:17.0/ata3/ata_port/ata3/port_no", "2\n"},
        {"pci0000:00/0000:00:17.0/ata3/ata_port/ata3/nr_pmp_links", "0\n"}},
       {},
       "PcieRoot(0x0)/Pci(0x17,0x0)/Sata(0x1,0xFFFF,0x0)"},
      // Behind a port multiplier libata puts the multiplier's port in the SCSI channel.
      {"sdd",
       "pci0000:00/0000:00:17.0/ata5/host4/target4:3:0/4:3:0:0/block/sdd",
       8,
       {{"pci0000:00/0000:00:17.0/ata5/ata_port/ata5/port_no", "1\n"},
        {"pci0000:00/0000:00:17.0/ata5/ata_port/ata5/nr_pmp_links", "5\n"}},
       {},
       "PcieRoot(0x0)/Pci(0x17,0x0)/Sata(0x0,0x3,0x0)"},
      {"vda", "pci0000:00/0000:00:02.0/virtio1/block/vda", 254, {}, {}, "PcieRoot(0x0)/Pci(0x2,0x0)"},
      {"sdb",
       "pci0000:00/0000:00:04.0/virtio2/host0/target0:0:1/0:0:1:0/block/sdb",
       8,
       {},
       {},
       "PcieRoot(0x0)/Pci(0x4,0x0)/Scsi(0x1,0x0)"},
      // Port 1 of the root hub, then port 4 of the hub there; firmware counts ports from 0.
      {"sdc",
       "pci0000:00/0000:00:14.0/usb2/2-1/2-1.4/2-1.4:1.0/host6/target6:0:0/6:0:0:0/block/sdc",
       8,
       {},
       {},
       "PcieRoot(0x0)/Pci(0x14,0x0)/USB(0x0,0x0)/USB(0x3,0x0)"},
      // The second SD host of its controller, holding an eMMC device; the root is a PNP0A03 with _UID 1.
      {"mmcblk1",
       "pci0000:40/0000:40:1a.0/mmc_host/mmc1/mmc1:0001/block/mmcblk1",
       179,
       {{"pci0000:40/0000:40:1a.0/mmc_host/mmc1/mmc1:0001/type", "MMC\n"},
        {"pci0000:40/0000:40:1a.0/mmc_host/mmc0/uevent", ""}},
       {},
       "PciRoot(0x1)/Pci(0x1A,0x0)/eMMC(0x1)"},
      {"loop0", "virtual/block/loop0", 7, {}, {}, "which is a loop device: it has no firmware device path"},
      {"dm-0", "virtual/block/dm-0", 253, {}, {}, "which is a device-mapper device"},
      {"mmcblk0",
       "platform/80860F14:00/mmc_host/mmc0/mmc0:0001/block/mmcblk0",
       179,
       {{"platform/80860F14:00/mmc_host/mmc0/mmc0:0001/type", "SD\n"}},
       {},
       "mmcblk0 is not on PCI"},
  };
  return Shapes;
}

// The machine, made once a process in a scratch folder: sys/, dev/ (a hard link to the GPT image for
// each disk, an empty stand-in for each partition), images/ and mountinfo.
struct Machine {
  fs::path Root, Sys, Dev, Gpt, Mbr, Gpt4k, MountInfo;
  bool Ready = false;

  Machine() {
    std::string Template = ::testing::TempDir() + "path-of-XXXXXX";
    if (mkdtemp(Template.data()) == nullptr) return;
    Root = Template, Sys = Root / "sys", Dev = Root / "dev", MountInfo = Root / "mountinfo";
    fs::create_directories(Root / "images");
    Gpt = Root / "images" / "gpt.img", Mbr = Root / "images" / "mbr.img";
    if (!MakeImage(Gpt, GptScript, 8 << 20) || !MakeImage(Mbr, MbrScript, 4 << 20)) return;
    // sfdisk writes only 512-byte sectors to a file; fdisk takes another size.
    Gpt4k = Root / "images" / "gpt4k.img";
    std::ofstream(Gpt4k).close();
    fs::resize_file(Gpt4k, 32 << 20);
    if (std::system(("printf 'g\\nn\\n1\\n256\\n+16M\\nx\\nu\\n" + std::string(Guid4k) +
                     "\\nr\\nw\\n' | fdisk -b 4096 '" + Gpt4k.string() + "' > /dev/null 2>&1")
                        .c_str()) != 0)
      return;
    const fs::path Devices = Sys / "devices";
    // The PCI roots' ACPI firmware nodes, linked as the kernel links them.
    Write(Devices / "LNXSYSTM:00/LNXSYBUS:00/PNP0A08:00/hid", "PNP0A08\n");
    Write(Devices / "LNXSYSTM:00/LNXSYBUS:00/PNP0A08:00/uid", "0\n");
    Link(Devices / "pci0000:00/firmware_node", "../LNXSYSTM:00/LNXSYBUS:00/PNP0A08:00");
    Write(Devices / "LNXSYSTM:00/LNXSYBUS:00/PNP0A03:01/hid", "PNP0A03\n");
    Write(Devices / "LNXSYSTM:00/LNXSYBUS:00/PNP0A03:01/uid", "1\n");
    Link(Devices / "pci0000:40/firmware_node", "../LNXSYSTM:00/LNXSYBUS:00/PNP0A03:01");
    unsigned Minor = 0;
    for (const DiskShape &Disk : Disks()) AddDisk(Disk, Minor += 16);
    // A partition the kernel read before its table changed: its start is not the table's.
    Write(Devices / "pci0000:00/0000:00:02.0/virtio1/block/vda/vda3/start", "4096\n");
    Ready = true;
  }
  ~Machine() {
    std::error_code Ignored;
    if (!Root.empty()) fs::remove_all(Root, Ignored);
  }

  static bool MakeImage(const fs::path &Image, const char *Script, uintmax_t Size) {
    std::ofstream(Image).close();
    fs::resize_file(Image, Size);
    const std::string Script_ = Image.string() + ".sfdisk";
    Write(Script_, Script);
    return std::system(("sfdisk -q '" + Image.string() + "' < '" + Script_ + "' > /dev/null 2>&1").c_str()) == 0;
  }

  // The disk's folder with dev, queue/logical_block_size and its two partitions as sfdisk wrote them, the
  // /sys/dev/block, /sys/class/block and /sys/block links to it, and its device files.
  void AddDisk(const DiskShape &Disk, unsigned Minor) {
    const fs::path Devices = Sys / "devices", Folder = Devices / Disk.Folder;
    const std::string Number = std::to_string(Disk.Major) + ":";
    Write(Folder / "dev", Number + std::to_string(Minor) + "\n");
    Write(Folder / "queue/logical_block_size", "512\n");
    for (const auto &[File, Text] : Disk.Files) Write(Devices / File, Text);
    for (const auto &[From, To] : Disk.Links) Link(Devices / From, To);
    const std::string Below = "../../devices/" + std::string(Disk.Folder);
    Link(Sys / "dev/block" / (Number + std::to_string(Minor)), Below);
    Link(Sys / "class/block" / Disk.Name, Below);
    Link(Sys / "block" / Disk.Name, "../devices/" + std::string(Disk.Folder));
    fs::create_directories(Dev);
    fs::create_hard_link(Gpt, Dev / Disk.Name);
    const std::string Separator =
        std::isdigit(static_cast<unsigned char>(Disk.Name[std::strlen(Disk.Name) - 1])) ? "p" : "";
    const std::pair<unsigned, unsigned> Partitions[] = {{1, 2048}, {3, 10240}};
    for (const auto &[Index, Start] : Partitions) {
      const std::string Name = Disk.Name + Separator + std::to_string(Index);
      Write(Folder / Name / "partition", std::to_string(Index) + "\n");
      Write(Folder / Name / "start", std::to_string(Start) + "\n");
      Write(Folder / Name / "dev", Number + std::to_string(Minor + Index) + "\n");
      Link(Sys / "dev/block" / (Number + std::to_string(Minor + Index)), Below + "/" + Name);
      Link(Sys / "class/block" / Name, Below + "/" + Name);
      Write(Dev / Name, "");
    }
  }

  std::vector<std::string> Roots() const {
    return {"--sysfs", Sys.string(), "--dev", Dev.string(), "--mountinfo", MountInfo.string()};
  }
};

const Machine &TheMachine() {
  static const Machine M;
  return M;
}

Outcome PathOf(std::vector<std::string> Arguments) {
  const auto Roots = TheMachine().Roots();
  Arguments.insert(Arguments.begin(), Roots.begin(), Roots.end());
  Arguments.insert(Arguments.begin(), "path-of");
  return Devpath(Arguments);
}

class PathOfCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TheMachine().Ready) GTEST_FAIL() << "cannot make the machine's disk images: is sfdisk (fdisk) installed?";
  }
  std::string Dev(const std::string &Name) const { return (TheMachine().Dev / Name).string(); }
};

// Each disk's partition, short and full, and the disk itself; virtual and off-PCI disks refused.
TEST_F(PathOfCommand, EveryBusGivesItsHardwareNodes) {
  for (const DiskShape &Disk : Disks()) {
    SCOPED_TRACE(Disk.Name);
    const std::string Name = Disk.Name;
    const std::string Partition = Name + (std::isdigit(static_cast<unsigned char>(Name.back())) ? "p1" : "1");
    const Outcome Short = PathOf({Dev(Partition)}), Full = PathOf({"--full", Dev(Partition)});
    const Outcome Whole = PathOf({"--full", Dev(Name)});
    const std::string Hardware = Disk.Hardware;
    if (Hardware.find('(') == std::string::npos) {
      const bool Virtual = std::string(Disk.Folder).rfind("virtual/", 0) == 0;
      EXPECT_EQ(Full.Status, 1);
      EXPECT_NE(Full.Err.find(Hardware), std::string::npos) << Full.Err;
      EXPECT_EQ(Short.Status, Virtual ? 1 : 0) << Short.Err;
      EXPECT_EQ(Whole.Status, 1);
      continue;
    }
    EXPECT_EQ(Short.Status, 0) << Short.Err;
    EXPECT_EQ(Short.Out, std::string(Esp) + "\n");
    EXPECT_EQ(Full.Status, 0) << Full.Err;
    EXPECT_EQ(Full.Out, Hardware + "/" + Esp + "\n");
    EXPECT_EQ(Whole.Out, Hardware + "\n") << Whole.Err;
  }
}

// The partition nodes of an image are what sfdisk itself lists: number, start, size and GUID or signature.
TEST_F(PathOfCommand, PartitionNodesAgreeWithSfdisk) {
  for (const fs::path &Image : {TheMachine().Gpt, TheMachine().Mbr}) {
    SCOPED_TRACE(Image.string());
    const std::string Listing = Command("sfdisk --json '" + Image.string() + "'");
    ASSERT_FALSE(Listing.empty());
    const Outcome Json = PathOf({"--json", "--disk", Image.string()});
    ASSERT_EQ(Json.Status, 0) << Json.Err;
    std::smatch Id;
    ASSERT_TRUE(std::regex_search(Listing, Id, std::regex("\"id\": \"([^\"]+)\"")));
    const bool Mbr = Id[1].str().rfind("0x", 0) == 0;
    const std::regex Entry(Mbr ? "\"node\": \"[^\"]*?([0-9]+)\",\\s*\"start\": ([0-9]+),\\s*\"size\": ([0-9]+)"
                               : "\"node\": \"[^\"]*?([0-9]+)\",\\s*\"start\": ([0-9]+),\\s*\"size\": ([0-9]+),"
                                 "\\s*\"type\": \"[^\"]+\",\\s*\"uuid\": \"([^\"]+)\"");
    std::string Expected;
    for (auto It = std::sregex_iterator(Listing.begin(), Listing.end(), Entry); It != std::sregex_iterator(); ++It) {
      const std::smatch &M = *It;
      Expected += std::string(Expected.empty() ? "" : ",") + "\"partition\":{\"number\":" + M[1].str() +
                  ",\"table\":\"" + (Mbr ? "mbr" : "gpt") + "\",\"signature\":\"" + (Mbr ? Id[1].str() : M[4].str()) +
                  "\",\"start\":" + M[2].str() + ",\"size\":" + M[3].str() + ",\"blockSize\":512}";
    }
    std::string Found;
    const std::regex Partition("\"partition\":\\{[^}]*\\}");
    for (auto It = std::sregex_iterator(Json.Out.begin(), Json.Out.end(), Partition); It != std::sregex_iterator();
         ++It)
      Found += std::string(Found.empty() ? "" : ",") + It->str();
    EXPECT_EQ(Found, Expected);
  }
  const Outcome Mbr = PathOf({"--disk", TheMachine().Mbr.string(), "--partition", "1"});
  EXPECT_EQ(Mbr.Out, std::string(MbrEsp) + "\n");
}

// On a disk of 4096-byte blocks start and size count those blocks (libblkid counts 512-byte sectors), as
// fdisk lists them.
TEST_F(PathOfCommand, StartAndSizeCountTheDisksOwnBlocks) {
  const std::string Image = TheMachine().Gpt4k.string();
  const std::string Listing = Command("fdisk -b 4096 -l -o Device,Start,Sectors,UUID '" + Image + "'");
  std::smatch Row;
  ASSERT_TRUE(std::regex_search(Listing, Row, std::regex("img1 +([0-9]+) +([0-9]+) +([0-9A-F-]+)"))) << Listing;
  char Expected[128];
  std::snprintf(Expected, sizeof Expected, "HD(1,GPT,%s,0x%llX,0x%llX)\n", Row[3].str().c_str(),
                std::stoull(Row[1].str()), std::stoull(Row[2].str()));
  EXPECT_EQ(Row[3].str(), Guid4k);
  EXPECT_EQ(PathOf({"--disk", Image, "--block-size", "4096"}).Out, Expected);
  EXPECT_NE(PathOf({"--disk", Image}).Err.find("has no partition table"), std::string::npos);
}

// The hex is the bytes from-text makes of the text; a loader path follows the partition node.
TEST_F(PathOfCommand, HexAndLoaderAgreeWithTheText) {
  const std::vector<std::string> Disk = {"--disk",   TheMachine().Gpt.string(), "--partition", "3",
                                         "--loader", "EFI/BOOT/BOOTX64.EFI"};
  std::vector<std::string> Hex = Disk;
  Hex.push_back("--hex");
  const Outcome Text = PathOf(Disk), Bytes = PathOf(Hex);
  EXPECT_EQ(Text.Out, "HD(3,GPT,AABBCCDD-EEFF-0011-2233-445566778899,0x2800,0x800)/\\EFI\\BOOT\\BOOTX64.EFI\n");
  const Outcome Read = Devpath({"from-text", Text.Out.substr(0, Text.Out.size() - 1)});
  EXPECT_EQ(Bytes.Out, Read.Out);
  EXPECT_EQ(PathOf({"--disk", TheMachine().Gpt.string()}).Out,
            std::string(Esp) + "\nHD(3,GPT,AABBCCDD-EEFF-0011-2233-445566778899,0x2800,0x800)\n");
}

// Files: the path below the mount point (below the mount's own root for a bind mount), with backslashes; a
// warning when the file system is not FAT; refusals for what no firmware can reach.
TEST_F(PathOfCommand, FilesAreNamedFromTheirMount) {
  const Machine &M = TheMachine();
  const fs::path Esp_ = M.Root / "my esp", Root = M.Root / "root", Bound = M.Root / "bound", Tmp = M.Root / "tmp";
  for (const fs::path &File : {Esp_ / "EFI/BOOT/BOOTX64.EFI", Root / "boot/vmlinuz", Bound / "grub.cfg", Tmp / "x",
                               M.Root / "loop/x", M.Root / "vda/x"})
    Write(File, "");
  const std::string Escaped = (M.Root / "my\\040esp").string();
  Write(M.MountInfo, "22 1 259:17 / " + Escaped + " rw,relatime shared:1 - vfat /dev/nvme0n1p1 rw,fmask=0077\n" +
                         "23 1 259:19 / " + Root.string() + " rw - ext4 /dev/nvme0n1p3 rw\n" +
                         "24 1 259:19 /boot/grub " + Bound.string() + " rw - ext4 /dev/nvme0n1p3 rw\n" +
                         "25 1 0:30 / " + Tmp.string() + " rw - tmpfs tmpfs rw\n" + "26 1 7:145 / " +
                         (M.Root / "loop").string() + " rw - vfat /dev/loop0p1 rw\n" + "27 1 254:80 / " +
                         (M.Root / "vda").string() + " rw - vfat /dev/vda rw\n");
  struct Row {
    std::vector<std::string> Arguments;
    int Status;
    std::string Out, Err;
  };
  const std::string Hd3 = "HD(3,GPT,AABBCCDD-EEFF-0011-2233-445566778899,0x2800,0x800)";
  const Row Rows[] = {
      {{(Esp_ / "EFI/BOOT/BOOTX64.EFI").string()}, 0, std::string(Esp) + "/\\EFI\\BOOT\\BOOTX64.EFI\n", ""},
      {{"--full", (Esp_ / "EFI/BOOT/../BOOT").string()},
       0,
       "PcieRoot(0x0)/Pci(0x1D,0x0)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-5B-71-B0-A0-B2)/" + std::string(Esp) +
           "/\\EFI\\BOOT\n",
       ""},
      {{(Root / "boot/vmlinuz").string()}, 0, Hd3 + "/\\boot\\vmlinuz\n", "warning: "},
      {{(Bound / "grub.cfg").string()}, 0, Hd3 + "/\\boot\\grub\\grub.cfg\n", "warning: "},
      {{(Tmp / "x").string()}, 1, "", "type 'tmpfs' ('tmpfs', device 0:30) that is not on a block device"},
      {{(M.Root / "loop/x").string()}, 1, "", "which is a loop device"},
      {{(M.Root / "vda/x").string()}, 1, "", "a whole disk without partitions"},
      {{"--full", (M.Root / "vda/x").string()}, 0, "PcieRoot(0x0)/Pci(0x2,0x0)/\\x\n", ""},
  };
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.Arguments.back());
    const Outcome Result = PathOf(R.Arguments);
    EXPECT_EQ(Result.Status, R.Status) << Result.Err;
    EXPECT_EQ(Result.Out, R.Out);
    if (R.Err.empty())
      EXPECT_EQ(Result.Err, "");
    else
      EXPECT_NE(Result.Err.find(R.Err), std::string::npos) << Result.Err;
  }
}

TEST_F(PathOfCommand, RefusesWhatItCannotNameWithAReason) {
  const std::string Gpt = TheMachine().Gpt.string();
  struct Row {
    std::vector<std::string> Arguments;
    int Status;
    std::string Err;
  };
  const Row Rows[] = {
      {{Dev("vda3")}, 1, "does not match the kernel's partition vda3"},
      {{Dev("sda")}, 1, "sda is a whole disk, which has no short form"},
      {{"--disk", Gpt, "--partition", "2"}, 1, "has no partition 2"},
      {{"--disk", Gpt, "--full"}, 1, "is an image file: it has no hardware path"},
      {{"--disk", Dev("sda1")}, 1, "sda1 is a partition; --disk takes a whole disk"},
      {{"--disk", TheMachine().Gpt.string() + ".sfdisk"}, 1, "has no partition table"},
      {{"--disk", Gpt, "--block-size", "4096"}, 1, "has no partition table"},
      {{"--block-size", "4096", Dev("sda1")}, 1, "--block-size is for an image file"},
      {{"--disk", Gpt, "--block-size", "1000"}, 2, "--block-size takes a power of two"},
      {{"--disk", Gpt, "--partition", "0"}, 2, "--partition takes a partition number from 1"},
      {{"--disk", Gpt, Gpt}, 2, "not both"},
      {{"--hex", "--json", Gpt}, 2, "--hex or --json, not both"},
      {{(TheMachine().Root / "nothing").string()}, 1, "cannot find"},
  };
  for (const Row &R : Rows) {
    SCOPED_TRACE(R.Arguments.front() + " " + R.Arguments.back());
    const Outcome Result = PathOf(R.Arguments);
    EXPECT_EQ(Result.Status, R.Status);
    // A usage error of a --json command is answered in JSON too.
    const bool Json = std::find(R.Arguments.begin(), R.Arguments.end(), "--json") != R.Arguments.end();
    EXPECT_EQ(Result.Out,
              Json ? "{\"error\":{\"message\":\"path-of: --hex or --json, not both\",\"offset\":null}}\n" : "");
    EXPECT_NE(Result.Err.find(R.Err), std::string::npos) << Result.Err;
  }
}

// make-load-option takes its path from a file, or a disk, a partition and a loader.
TEST_F(PathOfCommand, MakeLoadOptionBuildsTheEntryFromTheLocation) {
  const std::string Option = (TheMachine().Root / "option.bin").string();
  const auto Roots = TheMachine().Roots();
  std::vector<std::string> Make = {"make-load-option",
                                   "--description",
                                   "Linux",
                                   "--disk",
                                   TheMachine().Gpt.string(),
                                   "--partition",
                                   "1",
                                   "--loader",
                                   "\\EFI\\BOOT\\BOOTX64.EFI",
                                   "--path",
                                   "\\EFI\\tools\\shell.efi",
                                   "-o",
                                   Option};
  Make.insert(Make.end(), Roots.begin(), Roots.end());
  const Outcome Made = Devpath(Make);
  ASSERT_EQ(Made.Status, 0) << Made.Err;
  const Outcome Read = Devpath({"load-option", Option});
  EXPECT_NE(
      Read.Out.find("Path 1: " + std::string(Esp) + "/\\EFI\\BOOT\\BOOTX64.EFI\nPath 2: \\EFI\\tools\\shell.efi\n"),
      std::string::npos)
      << Read.Out;

  // A partition with --full and a loader, and a disk of two partitions with none chosen.
  std::vector<std::string> Usb = {
      "make-load-option", "--description",         "USB", "--full", "--path-of", Dev("sdc1"),
      "--loader",         "/EFI/BOOT/BOOTX64.EFI", "-o",  Option};
  Usb.insert(Usb.end(), Roots.begin(), Roots.end());
  ASSERT_EQ(Devpath(Usb).Status, 0);
  EXPECT_NE(Devpath({"load-option", Option})
                .Out.find("Path 1: PcieRoot(0x0)/Pci(0x14,0x0)/USB(0x0,0x0)/USB(0x3,0x0)/" + std::string(Esp) +
                          "/\\EFI\\BOOT\\BOOTX64.EFI\n"),
            std::string::npos);
  const Outcome Two =
      Devpath({"make-load-option", "--description", "Two", "--disk", TheMachine().Gpt.string(), "-o", Option});
  EXPECT_EQ(Two.Status, 1);
  EXPECT_NE(Two.Err.find("has 2 partitions: choose the entry's with --partition"), std::string::npos) << Two.Err;
}

// create-entry too: a disk, a partition and a loader are the whole entry.
TEST_F(PathOfCommand, CreateEntryBuildsTheEntryFromTheLocation) {
  const fs::path Variables = TheMachine().Root / "efivars", Backup = TheMachine().Root / "backup";
  fs::create_directories(Variables);
  const Outcome Created = Devpath({"create-entry", "--efivars-dir", Variables.string(), "--backup-dir", Backup.string(),
                                   "--force", "--description", "ESP", "--disk", TheMachine().Gpt.string(),
                                   "--partition", "1", "--loader", "EFI/BOOT/BOOTX64.EFI"});
  ASSERT_EQ(Created.Status, 0) << Created.Err;
  const Outcome Read = Devpath({"load-option", (Variables / "Boot0000-8be4df61-93ca-11d2-aa0d-00e098032b8c").string()});
  EXPECT_NE(Read.Out.find("Path 1: " + std::string(Esp) + "/\\EFI\\BOOT\\BOOTX64.EFI\n"), std::string::npos)
      << Read.Out;
}

// On a machine whose /sys shows a block device on PCI, --full prints its PCI root and Pci nodes as sysfs
// has them. Only reads.
TEST(PathOfThisMachine, FullPathOfAPciBlockDevice) {
  std::error_code Status;
  for (const auto &Entry : fs::directory_iterator("/sys/block", Status)) {
    const fs::path Folder = fs::canonical(Entry.path(), Status);
    const std::string Name = Entry.path().filename().string(), Device = "/dev/" + Name;
    struct stat Info {};
    if (Status || stat(Device.c_str(), &Info) != 0 || !S_ISBLK(Info.st_mode)) continue;
    std::smatch Root;
    const std::string Text = Folder.string();
    if (!std::regex_search(Text, Root, std::regex("^/sys/devices/(pci[0-9a-f]{4}:[0-9a-f]{2})/"))) continue;
    std::string Hid, Uid = "0";
    std::ifstream("/sys/devices/" + Root[1].str() + "/firmware_node/hid") >> Hid;
    std::ifstream("/sys/devices/" + Root[1].str() + "/firmware_node/uid") >> Uid;
    if (Hid != "PNP0A03" && Hid != "PNP0A08") continue;
    char Hex[64];
    std::snprintf(Hex, sizeof Hex, "(0x%llX)", std::stoull(Uid));
    std::string Expected = std::string(Hid == "PNP0A03" ? "PciRoot" : "PcieRoot") + Hex;
    const std::regex Function("/[0-9a-f]{4}:[0-9a-f]{2}:([0-9a-f]{2})\\.([0-7])");
    for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Function); It != std::sregex_iterator(); ++It) {
      std::snprintf(Hex, sizeof Hex, "/Pci(0x%lX,0x%s)", std::stoul((*It)[1].str(), nullptr, 16),
                    (*It)[2].str().c_str());
      Expected += Hex;
    }
    const Outcome Result = Devpath({"path-of", "--full", Device});
    SCOPED_TRACE(Device + " at " + Text);
    if (Result.Status != 0 && Result.Err.find("is not known") != std::string::npos)
      continue;  // a bus this tool does not name
    EXPECT_EQ(Result.Status, 0) << Result.Err;
    EXPECT_EQ(Result.Out.substr(0, Expected.size()), Expected) << Result.Out;
    return;
  }
  GTEST_SKIP() << "no block device on PCI in /sys";
}

}  // namespace
