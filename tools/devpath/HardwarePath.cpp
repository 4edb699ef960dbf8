// The hardware nodes of a disk, from the shape of its sysfs path: the PCI root from its ACPI firmware node,
// one Pci node a bridge and one for the controller, then the node of the bus below the controller.
//
//   /sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1         NVMe(nsid,EUI-64)
//   /sys/devices/pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0/block/sda Sata(port,0xFFFF,LUN)
//   /sys/devices/pci0000:00/0000:00:04.0/virtio2/host0/target0:0:1/0:0:1:0/...   Scsi(target,LUN)
//   /sys/devices/pci0000:00/0000:00:02.0/virtio1/block/vda                       (nothing: virtio-blk)
//   /sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1.4/2-1.4:1.0/host6/...      USB(0,0)/USB(3,0)
//   /sys/devices/pci0000:00/0000:00:1a.0/mmc_host/mmc0/mmc0:0001/block/mmcblk0   SD(slot) or eMMC(slot)
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>

#include "DeviceLocation.h"
#include "Quoting.h"

namespace devpath {

namespace fs = std::filesystem;

// Builds the binary hardware part of a device path by reading a disk's sysfs folder name part by
// part. The entry point at the end splits the folder into parts, turns the first into the ACPI
// root node, and consumes the PCI functions that follow, one node for each. What remains starts at
// the bus, whose name selects the builder for the last nodes. The builders share one walk state,
// which must have its parts, controller folder and bus index set before they run. A step that
// fails returns nothing and leaves the reason in Error, and no partial path is handed back.
std::vector<uint8_t> Node(uint8_t Type, uint8_t SubType, const std::vector<uint8_t> &Fields) {
  std::vector<uint8_t> Bytes{Type, SubType};
  // The length counts the four header bytes as well: a Pci node with two fields stores 6, as 06
  // 00.
  PutLittle(Bytes, Fields.size() + 4, 2);
  Bytes.insert(Bytes.end(), Fields.begin(), Fields.end());
  return Bytes;
}

// Higher bytes are dropped silently, so a caller must check the range of a value that might not
// fit. Bytes may be at most 8, the width of Value. 0x41D0 in 2 bytes gives D0 41.
void PutLittle(std::vector<uint8_t> &Out, uint64_t Value, size_t Bytes) {
  for (size_t i = 0; i < Bytes; ++i) Out.push_back(static_cast<uint8_t>(Value >> (8 * i)));
}

// Nineteen digits cannot overflow 64 bits, so the limit can be tested once after the loop. Signs
// and blanks are refused, which is why sysfs text goes through Trimmed first.
std::optional<uint64_t> Decimal(const std::string &Text, uint64_t Limit) {
  if (Text.empty() || Text.size() > 19) return std::nullopt;
  uint64_t Value = 0;
  for (const char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    Value = Value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (Value > Limit) return std::nullopt;
  return Value;
}

// An empty file counts as unreadable, because getline extracts nothing from it; a file holding
// just a newline gives an empty string.
std::optional<std::string> ReadAttribute(const std::string &File) {
  std::ifstream In(File);
  std::string Line;
  if (!In || !std::getline(In, Line)) return std::nullopt;
  return Line;
}

namespace {

// The Type and SubType bytes written into node headers. A SubType has meaning only together with
// its Type, which is why Pci and Acpi can both be 1.
constexpr uint8_t HardwareType = 1, AcpiType = 2, MessagingType = 3;
constexpr uint8_t PciSubType = 1, AcpiSubType = 1, ScsiSubType = 2, UsbSubType = 5, UnitSubType = 0x11,
                  SataSubType = 0x12, NvmeSubType = 0x17, SdSubType = 0x1A, EmmcSubType = 0x1D;

const std::regex PciRootName("pci([0-9a-f]{4}):([0-9a-f]{2})");
// Captures the device (hex) and then the function; the node stores them the other way round.
const std::regex PciFunctionName("[0-9a-f]{4}:[0-9a-f]{2}:([0-9a-f]{2})\\.([0-7])");
// The groups are host, channel, target and LUN, which become indexes 0 to 3 of the array that
// ScsiAddressIn returns.
const std::regex ScsiAddress("([0-9]+):([0-9]+):([0-9]+):([0-9]+)");
const std::regex UsbBusName("usb[0-9]+");
// Captures the port chain and the interface number. The bus and the configuration are matched but
// not kept. The colon is what tells an interface folder from a device folder such as "2-1.4".
const std::regex UsbInterfaceName("[0-9]+-([0-9.]+):[0-9]+\\.([0-9]+)");
const std::regex AtaPortName("ata([0-9]+)");
const std::regex MmcHostName("mmc([0-9]+)");

// HardwareNodes fills this while it consumes the PCI parts; the bus builders only read it.
struct Walk {
  std::vector<std::string> Parts;  // of the disk's path below Roots.Sysfs/devices
  size_t Bus = 0;                  // the first part below the PCI controller
  fs::path Controller;             // the controller's folder
};

// Decimal and the comparisons with fixed words need the bare text, without the padding an
// attribute may carry.
std::string Trimmed(std::string Text) {
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\n' || Text.back() == '\t')) Text.pop_back();
  size_t Lead = 0;
  while (Lead < Text.size() && (Text[Lead] == ' ' || Text[Lead] == '\t')) ++Lead;
  return Text.substr(Lead);
}

// The ACPI node of the PCI root: its firmware node's _HID (PNP0A03 or PNP0A08) and _UID.
std::optional<std::vector<uint8_t>> RootNode(const fs::path &Root, std::string &Error) {
  const fs::path Firmware = Root / "firmware_node";
  const auto Hid = ReadAttribute(Firmware / "hid");
  if (!Hid) {
    Error = Root.filename().string() + " has no ACPI firmware node (" + Firmware.string() +
            "/hid): the PCI root's identity is unknown";
    return std::nullopt;
  }
  const std::string Id = Trimmed(*Hid);
  if (Id != "PNP0A03" && Id != "PNP0A08") {
    Error = "the PCI root " + Root.filename().string() + " has the ACPI _HID " + Quote(Id) +
            ", neither PNP0A03 nor PNP0A08";
    return std::nullopt;
  }
  // A root without a uid file gets 0. A uid that is there but is not a number is an error, since
  // falling back to 0 could name a different root.
  uint64_t Uid = 0;
  if (const auto Text = ReadAttribute(Firmware / "uid")) {
    const auto Value = Decimal(Trimmed(*Text), 0xFFFFFFFF);
    if (!Value) {
      Error = "the PCI root " + Root.filename().string() + " has the _UID " + Quote(Trimmed(*Text)) +
              ", which is not a 32-bit number";
      return std::nullopt;
    }
    Uid = *Value;
  }
  // For PNP0A03 the digits after "PNP" give 0x0A03, so the number is 0x0A0341D0, stored as D0 41
  // 03 0A.
  std::vector<uint8_t> Fields;
  // "PNP" compressed is 0x41D0; the product number sits in the high half.
  PutLittle(Fields, 0x41D0u | (std::stoul(Id.substr(3), nullptr, 16) << 16), 4);
  PutLittle(Fields, Uid, 4);
  return Node(AcpiType, AcpiSubType, Fields);
}

// Finds the first part from the bus downwards that is wholly an address. "target2:0:0" does not
// match, "2:0:0:0" does. The result is empty when there is no such part or when a number exceeds
// 32 bits.
std::optional<std::array<uint64_t, 4>> ScsiAddressIn(const Walk &W) {
  for (size_t i = W.Bus; i < W.Parts.size(); ++i) {
    std::smatch Match;
    if (!std::regex_match(W.Parts[i], Match, ScsiAddress)) continue;
    std::array<uint64_t, 4> Address{};
    // Match[0] is the whole text, so the groups start at 1.
    for (size_t k = 0; k < 4; ++k) {
      const auto Value = Decimal(Match[static_cast<int>(k) + 1].str(), 0xFFFFFFFF);
      if (!Value) return std::nullopt;
      Address[k] = *Value;
    }
    return Address;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ScsiNode(const Walk &W, std::string &Error) {
  const auto Address = ScsiAddressIn(W);
  if (!Address) {
    Error = "no SCSI address (host:channel:target:lun) below " + W.Controller.filename().string();
    return std::nullopt;
  }
  // PutLittle would cut a larger number to its low 16 bits and so name another disk.
  if ((*Address)[2] > 0xFFFF || (*Address)[3] > 0xFFFF) {
    Error = "SCSI target " + std::to_string((*Address)[2]) + " or LUN " + std::to_string((*Address)[3]) +
            " does not fit the 16 bits of a Scsi node";
    return std::nullopt;
  }
  // Host and channel have no place in this node: 0:0:1:0 gives target 1 and LUN 0, stored as 01 00
  // 00 00.
  std::vector<uint8_t> Fields;
  PutLittle(Fields, (*Address)[2], 2);
  PutLittle(Fields, (*Address)[3], 2);
  return Node(MessagingType, ScsiSubType, Fields);
}

// ataN is numbered across the machine; the node wants the port within its controller. libata gives it as
// ata_port/ataN/port_no, counted from 1.
std::optional<std::vector<uint8_t>> SataNode(const Walk &W, std::string &Error) {
  const std::string Port = W.Parts[W.Bus];
  const fs::path PortFolder = W.Controller / Port / "ata_port" / Port;
  const auto PortNumber = ReadAttribute(PortFolder / "port_no");
  // The limit is 0x10000 rather than 0xFFFF because 1 is subtracted before storing: 65536 becomes
  // 0xFFFF, the largest value that fits. Zero is refused below, as the subtraction would wrap.
  const auto Number = PortNumber ? Decimal(Trimmed(*PortNumber), 0x10000) : std::nullopt;
  if (!Number || *Number == 0) {
    Error = "no port number for " + Port + " (" + (PortFolder / "port_no").string() + ")";
    return std::nullopt;
  }
  const auto Address = ScsiAddressIn(W);
  if (!Address || (*Address)[3] > 0xFFFF) {
    Error = "no SCSI address (host:channel:target:lun) below " + Port;
    return std::nullopt;
  }
  // Behind a port multiplier libata puts the multiplier's port in the SCSI channel.
  const auto Links = ReadAttribute(PortFolder / "nr_pmp_links");
  // A missing nr_pmp_links counts as no multiplier.
  const bool Multiplier = Links && Trimmed(*Links) != "0";
  // With port_no 3, no multiplier and LUN 0 the fields are 02 00 FF FF 00 00. 0xFFFF in the middle
  // says that the disk is attached directly to the port.
  std::vector<uint8_t> Fields;
  PutLittle(Fields, *Number - 1, 2);
  PutLittle(Fields, Multiplier ? (*Address)[1] : 0xFFFF, 2);
  PutLittle(Fields, (*Address)[3], 2);
  return Node(MessagingType, SataSubType, Fields);
}

// The namespace's EUI-64 as sysfs shows it ("00 25 38 5b 71 b0 a0 b2", or its digits run together).
std::optional<std::array<uint8_t, 8>> Eui64(const std::string &Text) {
  std::string Digits;
  for (const char c : Text)
    if (c != ' ' && c != '-' && c != ':') Digits += c;
  // Exactly 16 digits must be left once the separators are gone; the pairs cut out below depend on
  // it.
  if (Digits.size() != 16) return std::nullopt;
  std::array<uint8_t, 8> Bytes{};
  for (size_t i = 0; i < 8; ++i) {
    const std::string Pair = Digits.substr(2 * i, 2);
    // Both characters are tested because stoul alone is too lenient: it would read "1g" as 1 and
    // accept a sign. The casts keep a negative char from reaching isxdigit, where it is undefined.
    if (!std::isxdigit(static_cast<unsigned char>(Pair[0])) || !std::isxdigit(static_cast<unsigned char>(Pair[1])))
      return std::nullopt;
    Bytes[i] = static_cast<uint8_t>(std::stoul(Pair, nullptr, 16));
  }
  return Bytes;
}

std::optional<std::vector<uint8_t>> NvmeNode(const fs::path &Namespace, std::string &Error) {
  const auto NsidText = ReadAttribute(Namespace / "nsid");
  const auto Nsid = NsidText ? Decimal(Trimmed(*NsidText), 0xFFFFFFFF) : std::nullopt;
  if (!Nsid) {
    Error = "no namespace identifier for " + Namespace.filename().string() + " (" + (Namespace / "nsid").string() + ")";
    return std::nullopt;
  }
  std::array<uint8_t, 8> Eui{};  // sysfs has no eui file for a namespace without one: zeros
  // Only a missing attribute leaves the zeros in place; text that does not parse is an error.
  if (const auto Text = ReadAttribute(Namespace / "eui")) {
    const auto Read = Eui64(Trimmed(*Text));
    if (!Read) {
      Error = "the EUI-64 " + Quote(Trimmed(*Text)) + " of " + Namespace.filename().string() + " is not 8 hex bytes";
      return std::nullopt;
    }
    Eui = *Read;
  }
  // Twelve bytes of fields: the namespace number, then the identifier reversed. "00 25 38 5b 71 b0
  // a0 b2" is stored as b2 a0 b0 71 5b 38 25 00.
  std::vector<uint8_t> Fields;
  PutLittle(Fields, *Nsid, 4);
  // The node holds the EUI-64 as a little-endian number: its first byte goes last.
  for (size_t i = 0; i < 8; ++i) Fields.push_back(Eui[7 - i]);
  return Node(MessagingType, NvmeSubType, Fields);
}

// One USB(port,interface) a hub level: "2-1.4:1.0" is port 4 of the hub on root port 1, interface 0.
// Firmware counts ports from 0, Linux from 1.
std::optional<std::vector<uint8_t>> UsbNodes(const Walk &W, std::string &Error) {
  // The part at W.Bus is the "usbN" folder itself, so the search starts after it. Device folders
  // on the way have no colon and are passed over.
  for (size_t i = W.Bus + 1; i < W.Parts.size(); ++i) {
    std::smatch Match;
    if (!std::regex_match(W.Parts[i], Match, UsbInterfaceName)) continue;
    std::vector<std::string> Ports;
    std::string Chain = Match[1].str();
    for (size_t Dot; (Dot = Chain.find('.')) != std::string::npos; Chain.erase(0, Dot + 1))
      Ports.push_back(Chain.substr(0, Dot));
    // What is left after the last dot, or the whole chain when it has none, so Ports has at least
    // one entry. "1.4" gives "1" and "4".
    Ports.push_back(Chain);
    const auto Interface = Decimal(Match[2].str(), 0xFF);
    std::vector<uint8_t> Bytes;
    for (size_t k = 0; k < Ports.size(); ++k) {
      // Port 256 is still allowed because the node stores the port minus 1 in one byte. An empty
      // piece of the chain fails in Decimal.
      const auto Port = Decimal(Ports[k], 0x100);
      if (!Port || *Port == 0 || !Interface) {
        Error = "USB device " + W.Parts[i] + " has a port or interface number the USB node cannot hold";
        return std::nullopt;
      }
      // Levels above the last are hubs and get interface 0; only the last carries the device's own
      // interface. "2-1.4:1.0" gives 03 05 06 00 00 00, then 03 05 06 00 03 00.
      const auto Level = Node(
          MessagingType, UsbSubType,
          {static_cast<uint8_t>(*Port - 1), k + 1 == Ports.size() ? static_cast<uint8_t>(*Interface) : uint8_t{0}});
      Bytes.insert(Bytes.end(), Level.begin(), Level.end());
    }
    // A reader with several slots shows them as LUNs of one interface.
    if (const auto Address = ScsiAddressIn(W); Address && (*Address)[3] != 0) {
      if ((*Address)[3] > 0xFF) {
        Error = "LUN " + std::to_string((*Address)[3]) + " does not fit a Unit node";
        return std::nullopt;
      }
      // Added only for a LUN other than 0, so the path of a reader's first slot ends with its USB
      // node.
      const auto Unit = Node(MessagingType, UnitSubType, {static_cast<uint8_t>((*Address)[3])});
      Bytes.insert(Bytes.end(), Unit.begin(), Unit.end());
    }
    return Bytes;
  }
  Error = "no USB interface (bus-port:config.interface) below " + W.Parts[W.Bus];
  return std::nullopt;
}

// The slot is the host's place among the controller's SD hosts.
std::optional<std::vector<uint8_t>> MmcNode(const Walk &W, std::string &Error) {
  // Host and card are the two parts after "mmc_host"; both must exist before they are indexed
  // below.
  if (W.Bus + 2 >= W.Parts.size()) {
    Error = "no card below " + W.Controller.filename().string() + "/mmc_host";
    return std::nullopt;
  }
  const std::string Host = W.Parts[W.Bus + 1], Card = W.Parts[W.Bus + 2];
  const auto Type = ReadAttribute(W.Controller / "mmc_host" / Host / Card / "type");
  if (!Type || (Trimmed(*Type) != "SD" && Trimmed(*Type) != "MMC")) {
    Error =
        "card " + Card + " is neither SD nor MMC (" + (W.Controller / "mmc_host" / Host / Card / "type").string() + ")";
    return std::nullopt;
  }
  std::vector<uint64_t> Hosts;
  std::error_code Status;
  for (const auto &Entry : fs::directory_iterator(W.Controller / "mmc_host", Status)) {
    std::smatch Match;
    const std::string Name = Entry.path().filename().string();
    if (std::regex_match(Name, Match, MmcHostName)) Hosts.push_back(std::stoull(Match[1].str()));
  }
  // Sorted as numbers, not names: as text "mmc10" would come before "mmc2" and shift the slots.
  std::sort(Hosts.begin(), Hosts.end());
  std::smatch Match;
  if (!std::regex_match(Host, Match, MmcHostName)) {
    Error = "unknown SD host " + Host;
    return std::nullopt;
  }
  // The slot is a position, not the host's number: with mmc1 and mmc4 on the controller, mmc4 is
  // slot 1.
  const auto Slot = std::find(Hosts.begin(), Hosts.end(), std::stoull(Match[1].str())) - Hosts.begin();
  if (Slot > 0xFF) {
    Error = "SD slot " + std::to_string(Slot) + " does not fit its node";
    return std::nullopt;
  }
  return Node(MessagingType, Trimmed(*Type) == "SD" ? SdSubType : EmmcSubType, {static_cast<uint8_t>(Slot)});
}

// An empty vector is a success that adds no nodes, while nullopt is a failure with Error set;
// callers must keep the two apart.
std::optional<std::vector<uint8_t>> BusNodes(const Walk &W, const fs::path &Namespace, std::string &Error) {
  if (W.Bus >= W.Parts.size()) {
    Error = "nothing below the PCI device " + W.Controller.filename().string();
    return std::nullopt;
  }
  // The order of these tests matters. SATA and USB disks have a SCSI address further down as well,
  // so the general SCSI test must come last or it would claim them.
  const std::string &First = W.Parts[W.Bus];
  if (std::regex_match(First, UsbBusName)) return UsbNodes(W, Error);
  if (std::regex_match(First, AtaPortName)) return SataNode(W, Error);
  // The namespace's own folder is passed because its attributes are read there; for a multipath
  // namespace W.Parts describes a different folder.
  if (First == "nvme") return NvmeNode(Namespace, Error);
  if (First == "mmc_host") return MmcNode(W, Error);
  // virtio-blk: the disk sits right below its virtio device, and firmware names it by the Pci node alone.
  if (First.rfind("virtio", 0) == 0 && W.Bus + 1 < W.Parts.size() && W.Parts[W.Bus + 1] == "block")
    return std::vector<uint8_t>{};
  // SCSI hosts: virtio-scsi, SAS and parallel SCSI controllers.
  if (ScsiAddressIn(W)) return ScsiNode(W, Error);
  Error = "the bus below the PCI device " + W.Controller.filename().string() + " (" + First + ") is not known";
  return std::nullopt;
}

// The comparison is purely textual and follows no links, so both paths must already be resolved.
// Paths that cannot be related give no parts, which the caller tests for.
std::vector<std::string> PartsBelow(const fs::path &Base, const fs::path &Folder) {
  std::vector<std::string> Parts;
  for (const auto &Part : Folder.lexically_relative(Base)) Parts.push_back(Part.string());
  return Parts;
}

}  // namespace

std::optional<std::vector<uint8_t>> HardwareNodes(const std::string &DiskFolder, const LocationRoots &Roots,
                                                  std::string &Error) {
  std::error_code Status;
  // Resolved so that it compares as text with the disk's resolved folder, even when the sysfs root
  // is reached through a link.
  const fs::path Devices = fs::canonical(fs::path(Roots.Sysfs) / "devices", Status);
  if (Status) {
    Error = "cannot read " + Roots.Sysfs + "/devices: " + Status.message();
    return std::nullopt;
  }
  fs::path Folder = DiskFolder;
  Walk W;
  W.Parts = PartsBelow(Devices, Folder);
  // A multipath NVMe namespace hangs below its subsystem; its paths lead to the controllers. The first one
  // (by name) is the one firmware would meet as well as any other.
  if (W.Parts.size() >= 2 && W.Parts[0] == "virtual" && W.Parts[1] == "nvme-subsystem") {
    // Only W.Parts is redirected to the controller's path. Folder goes on naming the namespace,
    // for its attributes and for messages.
    std::vector<fs::path> Paths;
    for (const auto &Entry : fs::directory_iterator(Folder / "multipath", Status)) Paths.push_back(Entry.path());
    std::sort(Paths.begin(), Paths.end());
    // Also covers a multipath folder that cannot be opened, since the error code form then gives
    // an iterator with no entries.
    if (Paths.empty()) {
      Error = "the multipath namespace " + Folder.filename().string() + " has no controller path (" +
              (Folder / "multipath").string() + ")";
      return std::nullopt;
    }
    W.Parts = PartsBelow(Devices, fs::canonical(Paths.front(), Status));
  }
  std::smatch Match;
  // The empty test protects Parts[0], and also catches a disk folder that could not be related to
  // the devices folder.
  if (W.Parts.empty() || !std::regex_match(W.Parts[0], Match, PciRootName)) {
    Error = Folder.filename().string() + " is not on PCI (" + Folder.string() +
            "): its hardware path is not known; without --full the short form works wherever the disk is attached";
    return std::nullopt;
  }
  auto Bytes = RootNode(Devices / W.Parts[0], Error);
  if (!Bytes) return std::nullopt;
  W.Controller = Devices / W.Parts[0];
  // Part 0 is the root, so the count starts at 1. The loop stops at the first part that is no PCI
  // function and leaves W.Bus there: with 0000:00:1d.0 and 0000:3d:00.0 before "nvme" it adds two
  // nodes and ends at 3. Controller grows along with it and finishes at the last function's
  // folder.
  for (W.Bus = 1; W.Bus < W.Parts.size() && std::regex_match(W.Parts[W.Bus], Match, PciFunctionName); ++W.Bus) {
    // The function comes before the device, and only the device is hex: 0000:00:1d.0 gives 01 01
    // 06 00 00 1D.
    const auto Pci = Node(HardwareType, PciSubType,
                          {static_cast<uint8_t>(std::stoul(Match[2].str())),
                           static_cast<uint8_t>(std::stoul(Match[1].str(), nullptr, 16))});
    Bytes->insert(Bytes->end(), Pci.begin(), Pci.end());
    W.Controller /= W.Parts[W.Bus];
  }
  // Bus still at 1 means that no function matched, so Controller is the root and there is no
  // controller to look below.
  if (W.Bus == 1) {
    Error = Folder.filename().string() + " is on the PCI root " + W.Parts[0] + " but on no PCI device";
    return std::nullopt;
  }
  const auto Bus = BusNodes(W, Folder, Error);
  // BusNodes has already put the reason in Error.
  if (!Bus) return std::nullopt;
  Bytes->insert(Bytes->end(), Bus->begin(), Bus->end());
  return Bytes;
}

}  // namespace devpath
