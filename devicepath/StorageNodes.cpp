// Readers and writers of the messaging storage and bus nodes: ATAPI, SCSI, Fibre Channel (and Ex), IEEE
// 1394, I2O, InfiniBand, logical unit, SATA, SAS Ex, NVMe namespace, UFS, SD and eMMC.
#include "StorageNodes.h"

#include "ByteAccess.h"
#include "DevicePath.h"
#include "NodeLayout.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

constexpr UINTN EuiGroups = 8;

// The kinds whose text is a plain list of numbers, each written "0x%x" (or "0x%lx" for 64 bits) in field
// order: one description a kind in place of a routine a kind.
struct NumberField {
  UINT8 Offset;
  UINT8 Width;        // bytes: 1, 2, 4 or 8; the value keeps its low-order bytes
  bool EmptyAllOnes;  // an empty parameter gives all ones in place of 0
};

struct NumberKind {
  const CHAR16 *Keyword;
  UINT8 SubType;
  UINT16 Length;
  UINT8 FieldCount;
  NumberField Fields[3];
};

// A field of a layout: where it sits and how many bytes it has.
#define NUMBER_FIELD(Layout, Field, EmptyAllOnes) \
  NumberField { __builtin_offsetof(Layout, Field), sizeof(Layout::Field), EmptyAllOnes }

constexpr NumberKind Scsi{u"Scsi",
                          MSG_SCSI_DP,
                          sizeof(SCSI_DEVICE_PATH),
                          2,
                          {NUMBER_FIELD(SCSI_DEVICE_PATH, Pun, false), NUMBER_FIELD(SCSI_DEVICE_PATH, Lun, false)}};
constexpr NumberKind Fibre{
    u"Fibre",
    MSG_FIBRECHANNEL_DP,
    sizeof(FIBRECHANNEL_DEVICE_PATH),
    2,
    {NUMBER_FIELD(FIBRECHANNEL_DEVICE_PATH, WWN, false), NUMBER_FIELD(FIBRECHANNEL_DEVICE_PATH, Lun, false)}};
constexpr NumberKind I2o{u"I2O", MSG_I2O_DP, sizeof(I2O_DEVICE_PATH), 1, {NUMBER_FIELD(I2O_DEVICE_PATH, Tid, false)}};
constexpr NumberKind Unit{u"Unit",
                          MSG_DEVICE_LOGICAL_UNIT_DP,
                          sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH),
                          1,
                          {NUMBER_FIELD(DEVICE_LOGICAL_UNIT_DEVICE_PATH, Lun, false)}};
constexpr NumberKind Sata{
    u"Sata",
    MSG_SATA_DP,
    sizeof(SATA_DEVICE_PATH),
    3,
    {NUMBER_FIELD(SATA_DEVICE_PATH, HBAPortNumber, false),
     NUMBER_FIELD(SATA_DEVICE_PATH, PortMultiplierPortNumber, true), NUMBER_FIELD(SATA_DEVICE_PATH, Lun, false)}};
constexpr NumberKind Ufs{u"UFS",
                         MSG_UFS_DP,
                         sizeof(UFS_DEVICE_PATH),
                         2,
                         {NUMBER_FIELD(UFS_DEVICE_PATH, Pun, false), NUMBER_FIELD(UFS_DEVICE_PATH, Lun, false)}};
constexpr NumberKind Sd{u"SD", MSG_SD_DP, sizeof(SD_DEVICE_PATH), 1, {NUMBER_FIELD(SD_DEVICE_PATH, SlotNumber, false)}};
constexpr NumberKind Emmc{
    u"eMMC", MSG_EMMC_DP, sizeof(EMMC_DEVICE_PATH), 1, {NUMBER_FIELD(EMMC_DEVICE_PATH, SlotNumber, false)}};

// Fields lie after the header, in order, without overlap, and the last one ends the node.
constexpr bool LaidOut(const NumberKind &Kind) {
  UINTN End = HeaderSize;
  for (UINTN i = 0; i < Kind.FieldCount; ++i) {
    const NumberField &Field = Kind.Fields[i];
    if (Field.Offset < End) return false;
    if (Field.Width != 1 && Field.Width != 2 && Field.Width != 4 && Field.Width != 8) return false;
    End = Field.Offset + Field.Width;
  }
  return Kind.FieldCount >= 1 && Kind.FieldCount <= 3 && End == Kind.Length;
}
static_assert(LaidOut(Scsi) && LaidOut(Fibre) && LaidOut(I2o) && LaidOut(Unit) && LaidOut(Sata) && LaidOut(Ufs) &&
              LaidOut(Sd) && LaidOut(Emmc));

UINT8 *FieldAt(EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) { return reinterpret_cast<UINT8 *>(Node) + Offset; }

const UINT8 *FieldAt(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  return reinterpret_cast<const UINT8 *>(Node) + Offset;
}

void StoreLow(UINT8 *Field, UINTN Width, UINT64 Value) {
  for (UINTN i = 0; i < Width; ++i) Field[i] = static_cast<UINT8>(Value >> (8 * i));
}

UINT64 LoadLe(const UINT8 *Field, UINTN Width) {
  UINT64 Value = 0;
  for (UINTN i = Width; i-- > 0;) Value = (Value << 8) | Field[i];
  return Value;
}

EFI_DEVICE_PATH_PROTOCOL *NumbersFromText(const NumberKind &Kind, CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, Kind.SubType, Kind.Length);
  if (Node == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  for (UINTN i = 0; i < Kind.FieldCount; ++i) {
    const NumberField &Field = Kind.Fields[i];
    const CHAR16 *Text = NextParameter(&Cursor);
    const UINT64 Value =
        Field.EmptyAllOnes && *Text == 0 ? ~static_cast<UINT64>(0) : ScanNumberKept(Text, UINTN{8} * Field.Width);
    StoreLow(FieldAt(Node, Field.Offset), Field.Width, Value);
  }
  return Node;
}

void NumbersToText(const NumberKind &Kind, TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  AppendFormatted(Accumulator, u"%s(", Kind.Keyword);
  for (UINTN i = 0; i < Kind.FieldCount; ++i) {
    const NumberField &Field = Kind.Fields[i];
    const UINT64 Value = LoadLe(FieldAt(Node, Field.Offset), Field.Width);
    const CHAR16 *Separator = i == 0 ? u"" : u",";
    if (Field.Width == 8)
      AppendFormatted(Accumulator, u"%s0x%lx", Separator, Value);
    else
      AppendFormatted(Accumulator, u"%s0x%x", Separator, static_cast<UINT32>(Value));
  }
  AppendFormatted(Accumulator, u")");
}

// Address-like numbers stored most significant byte first.
void StoreBe64(UINT8 *Field, const CHAR16 *Text) { bytes::WriteBe<UINT64>(Field, ScanNumberKept(Text, 64)); }

UINT64 LoadBe64(const UINT8 *Field) { return bytes::ReadBe<UINT64>(Field); }

}  // namespace

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ScsiFromText(CHAR16 *ParameterText) { return NumbersFromText(Scsi, ParameterText); }
EFI_DEVICE_PATH_PROTOCOL *EFIAPI FibreFromText(CHAR16 *ParameterText) { return NumbersFromText(Fibre, ParameterText); }
EFI_DEVICE_PATH_PROTOCOL *EFIAPI I2oFromText(CHAR16 *ParameterText) { return NumbersFromText(I2o, ParameterText); }
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UnitFromText(CHAR16 *ParameterText) { return NumbersFromText(Unit, ParameterText); }
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SataFromText(CHAR16 *ParameterText) { return NumbersFromText(Sata, ParameterText); }
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UfsFromText(CHAR16 *ParameterText) { return NumbersFromText(Ufs, ParameterText); }
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SdFromText(CHAR16 *ParameterText) { return NumbersFromText(Sd, ParameterText); }
EFI_DEVICE_PATH_PROTOCOL *EFIAPI EmmcFromText(CHAR16 *ParameterText) { return NumbersFromText(Emmc, ParameterText); }

VOID EFIAPI ScsiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(Scsi, Accumulator, Node);
}
VOID EFIAPI FibreToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(Fibre, Accumulator, Node);
}
VOID EFIAPI I2oToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(I2o, Accumulator, Node);
}
VOID EFIAPI UnitToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(Unit, Accumulator, Node);
}
VOID EFIAPI SataToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(Sata, Accumulator, Node);
}
VOID EFIAPI UfsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(Ufs, Accumulator, Node);
}
VOID EFIAPI SdToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(Sd, Accumulator, Node);
}
VOID EFIAPI EmmcToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  NumbersToText(Emmc, Accumulator, Node);
}

// Ata(PrimarySecondary,SlaveMaster,Lun); each of the first two is its word or a number.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AtaFromText(CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, sizeof(ATAPI_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  auto *Ata = reinterpret_cast<ATAPI_DEVICE_PATH *>(Node);
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Channel = NextParameter(&Cursor);
  const CHAR16 *Drive = NextParameter(&Cursor);
  const CHAR16 *Lun = NextParameter(&Cursor);
  Ata->PrimarySecondary = MatchWord(Channel, u"Primary")     ? 0
                          : MatchWord(Channel, u"Secondary") ? 1
                                                             : devicepath::FieldNumber<UINT8>(Channel);
  Ata->SlaveMaster = MatchWord(Drive, u"Master")  ? 0
                     : MatchWord(Drive, u"Slave") ? 1
                                                  : devicepath::FieldNumber<UINT8>(Drive);
  bytes::WriteLe<UINT16>(Ata->Lun, devicepath::FieldNumber<UINT16>(Lun));
  return Node;
}

// DisplayOnly shows the Lun alone; that short form does not read back to the node.
VOID EFIAPI AtaToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN) {
  const auto *Ata = reinterpret_cast<const ATAPI_DEVICE_PATH *>(Node);
  const UINT32 Lun = bytes::ReadLe<UINT16>(Ata->Lun);
  if (DisplayOnly) {
    AppendFormatted(Accumulator, u"Ata(0x%x)", Lun);
    return;
  }
  AppendFormatted(Accumulator, u"Ata(%s,%s,0x%x)", Ata->PrimarySecondary == 1 ? u"Secondary" : u"Primary",
                  Ata->SlaveMaster == 1 ? u"Slave" : u"Master", Lun);
}

// The Guid digits are always hexadecimal, with or without 0x.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI I1394FromText(CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_1394_DP, sizeof(F1394_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *GuidText = NextParameter(&Cursor);
  bytes::WriteLe<UINT64>(reinterpret_cast<F1394_DEVICE_PATH *>(Node)->Guid, ScanHex64Kept(GuidText, 64));
  return Node;
}

VOID EFIAPI I1394ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"I1394(%016lx)",
                  bytes::ReadLe<UINT64>(reinterpret_cast<const F1394_DEVICE_PATH *>(Node)->Guid));
}

// A PortGid that is not a well-formed GUID stays all zero; the other fields are still read.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI InfinibandFromText(CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP, sizeof(INFINIBAND_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  auto *Infiniband = reinterpret_cast<INFINIBAND_DEVICE_PATH *>(Node);
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Flags = NextParameter(&Cursor);
  const CHAR16 *Guid = NextParameter(&Cursor);
  const CHAR16 *ServiceId = NextParameter(&Cursor);
  const CHAR16 *TargetId = NextParameter(&Cursor);
  const CHAR16 *DeviceId = NextParameter(&Cursor);
  bytes::WriteLe<UINT32>(Infiniband->ResourceFlags, devicepath::FieldNumber<UINT32>(Flags));
  ScanGuid(Guid, Infiniband->PortGid);
  ScanNumber64(ServiceId, Infiniband->ServiceId);
  ScanNumber64(TargetId, Infiniband->TargetPortId);
  ScanNumber64(DeviceId, Infiniband->DeviceId);
  return Node;
}

VOID EFIAPI InfinibandToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Infiniband = reinterpret_cast<const INFINIBAND_DEVICE_PATH *>(Node);
  AppendFormatted(Accumulator, u"Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)",
                  bytes::ReadLe<UINT32>(Infiniband->ResourceFlags), Infiniband->PortGid,
                  bytes::ReadLe<UINT64>(Infiniband->ServiceId), bytes::ReadLe<UINT64>(Infiniband->TargetPortId),
                  bytes::ReadLe<UINT64>(Infiniband->DeviceId));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI FibreExFromText(CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP, sizeof(FIBRECHANNELEX_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  auto *FibreEx = reinterpret_cast<FIBRECHANNELEX_DEVICE_PATH *>(Node);
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Wwn = NextParameter(&Cursor);
  const CHAR16 *Lun = NextParameter(&Cursor);
  StoreBe64(FibreEx->WWN, Wwn);
  StoreBe64(FibreEx->Lun, Lun);
  return Node;
}

// Sixteen digits each, most significant first: the stored bytes in order.
VOID EFIAPI FibreExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *FibreEx = reinterpret_cast<const FIBRECHANNELEX_DEVICE_PATH *>(Node);
  AppendFormatted(Accumulator, u"FibreEx(0x%016lx,0x%016lx)", LoadBe64(FibreEx->WWN), LoadBe64(FibreEx->Lun));
}

// SasEx(Address,Lun,RTP,SASSATA,Location,Connect,DriveBay).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SasExFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Address = NextParameter(&Cursor);
  const CHAR16 *Lun = NextParameter(&Cursor);
  const CHAR16 *Rtp = NextParameter(&Cursor);
  const CHAR16 *SasSata = NextParameter(&Cursor);
  const CHAR16 *Location = NextParameter(&Cursor);
  const CHAR16 *Connect = NextParameter(&Cursor);
  const CHAR16 *DriveBay = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_SASEX_DP, sizeof(SASEX_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  auto *SasEx = reinterpret_cast<SASEX_DEVICE_PATH *>(Node);
  StoreBe64(SasEx->SasAddress, Address);
  StoreBe64(SasEx->Lun, Lun);
  bytes::WriteLe<UINT16>(SasEx->RelativeTargetPort, devicepath::FieldNumber<UINT16>(Rtp));
  bytes::WriteLe<UINT16>(SasEx->DeviceTopology, SasTopologyFromText(SasSata, Location, Connect, DriveBay));
  return Node;
}

VOID EFIAPI SasExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *SasEx = reinterpret_cast<const SASEX_DEVICE_PATH *>(Node);
  AppendFormatted(Accumulator, u"SasEx(0x%016lx,0x%016lx,0x%x,", LoadBe64(SasEx->SasAddress), LoadBe64(SasEx->Lun),
                  static_cast<UINT32>(bytes::ReadLe<UINT16>(SasEx->RelativeTargetPort)));
  SasTopologyToText(Accumulator, bytes::ReadLe<UINT16>(SasEx->DeviceTopology));
  AppendFormatted(Accumulator, u")");
}

// NVMe(NamespaceId,EUI): the EUI is eight hex groups split at '-'; the first group is the last byte.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI NvmeFromText(CHAR16 *ParameterText) {
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewDeviceNode(MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, sizeof(NVME_NAMESPACE_DEVICE_PATH));
  if (Node == nullptr) return nullptr;
  auto *Nvme = reinterpret_cast<NVME_NAMESPACE_DEVICE_PATH *>(Node);
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *NamespaceId = NextParameter(&Cursor);
  CHAR16 *Group = NextParameter(&Cursor);
  bytes::WriteLe<UINT32>(Nvme->NamespaceId, devicepath::FieldNumber<UINT32>(NamespaceId));
  for (UINTN i = 0; i < EuiGroups; ++i) {
    // Once the text is used up, Group stays at its NUL: the remaining groups are empty and read as 0.
    CHAR16 *End = Group;
    while (*End != 0 && *End != u'-') ++End;
    CHAR16 *Next = End;
    if (*End == u'-') {
      *End = 0;
      Next = End + 1;
    }
    Nvme->NamespaceUuid[EuiGroups - 1 - i] = static_cast<UINT8>(ScanHex64Kept(Group, 8));
    Group = Next;
  }
  return Node;
}

VOID EFIAPI NvmeToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Nvme = reinterpret_cast<const NVME_NAMESPACE_DEVICE_PATH *>(Node);
  const UINT8 *Eui = Nvme->NamespaceUuid;
  AppendFormatted(Accumulator, u"NVMe(0x%x,%02x-%02x-%02x-%02x-%02x-%02x-%02x-%02x)",
                  bytes::ReadLe<UINT32>(Nvme->NamespaceId), static_cast<UINT32>(Eui[7]), static_cast<UINT32>(Eui[6]),
                  static_cast<UINT32>(Eui[5]), static_cast<UINT32>(Eui[4]), static_cast<UINT32>(Eui[3]),
                  static_cast<UINT32>(Eui[2]), static_cast<UINT32>(Eui[1]), static_cast<UINT32>(Eui[0]));
}

}  // namespace devicepath
