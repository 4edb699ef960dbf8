// Readers and writers of the messaging storage and bus nodes: ATAPI, SCSI, Fibre Channel (and Ex), IEEE
// 1394, I2O, InfiniBand, logical unit, SATA, SAS Ex, NVMe namespace, UFS, SD and eMMC.
#include "StorageNodes.h"

#include "ByteAccess.h"
#include "DevicePath.h"
#include "NodeLayout.h"
#include "NumberNodes.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr UINTN EuiGroups = 8;

// 0 for the word Zero, 1 for the word One, else the number.
UINT8 WordOrNumber(const CHAR16 *Text, const CHAR16 *Zero, const CHAR16 *One) {
  if (MatchWord(Text, Zero)) return 0;
  return MatchWord(Text, One) ? 1 : FieldNumber<UINT8>(Text);
}

// Address-like numbers stored most significant byte first.
void StoreBe64(UINT8 *Field, const CHAR16 *Text) { bytes::WriteBe<UINT64>(Field, ScanNumberKept(Text, 64)); }

UINT64 LoadBe64(const UINT8 *Field) { return bytes::ReadBe<UINT64>(Field); }

}  // namespace

namespace devicepath {

DEVICEPATH_NUMBER_NODE(ScsiFromText, ScsiToText, SCSI_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_SCSI_DP,
                       u"Scsi(0x%lx,0x%lx)", NUMBER_FIELD(Pun, AnyRadix), NUMBER_FIELD(Lun, AnyRadix))

DEVICEPATH_NUMBER_NODE(FibreFromText, FibreToText, FIBRECHANNEL_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP,
                       u"Fibre(0x%lx,0x%lx)", NUMBER_FIELD(WWN, AnyRadix), NUMBER_FIELD(Lun, AnyRadix))

DEVICEPATH_NUMBER_NODE(I2oFromText, I2oToText, I2O_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_I2O_DP, u"I2O(0x%lx)",
                       NUMBER_FIELD(Tid, AnyRadix))

DEVICEPATH_NUMBER_NODE(UnitFromText, UnitToText, DEVICE_LOGICAL_UNIT_DEVICE_PATH, MESSAGING_DEVICE_PATH,
                       MSG_DEVICE_LOGICAL_UNIT_DP, u"Unit(0x%lx)", NUMBER_FIELD(Lun, AnyRadix))

// An empty port multiplier port means none: all ones.
DEVICEPATH_NUMBER_NODE(SataFromText, SataToText, SATA_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_SATA_DP,
                       u"Sata(0x%lx,0x%lx,0x%lx)", NUMBER_FIELD(HBAPortNumber, AnyRadix),
                       NUMBER_FIELD(PortMultiplierPortNumber, AnyRadixOrAllOnes), NUMBER_FIELD(Lun, AnyRadix))

DEVICEPATH_NUMBER_NODE(UfsFromText, UfsToText, UFS_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_UFS_DP, u"UFS(0x%lx,0x%lx)",
                       NUMBER_FIELD(Pun, AnyRadix), NUMBER_FIELD(Lun, AnyRadix))

// SD and eMMC: the slot number alone.
DEVICEPATH_NUMBER_NODE(SdFromText, SdToText, SD_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_SD_DP, u"SD(0x%lx)",
                       NUMBER_FIELD(SlotNumber, AnyRadix))
DEVICEPATH_NUMBER_NODE(EmmcFromText, EmmcToText, EMMC_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_EMMC_DP, u"eMMC(0x%lx)",
                       NUMBER_FIELD(SlotNumber, AnyRadix))

// The Guid is sixteen hex digits, always hexadecimal, with or without 0x.
DEVICEPATH_NUMBER_NODE(I1394FromText, I1394ToText, F1394_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_1394_DP,
                       u"I1394(%016lx)", NUMBER_FIELD(Guid, HexDigits))

// Ata(PrimarySecondary,SlaveMaster,Lun); each of the first two is its word or a number.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AtaFromText(CHAR16 *ParameterText) {
  auto *Ata = NewNode<ATAPI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_ATAPI_DP);
  if (Ata == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  Ata->PrimarySecondary = WordOrNumber(NextParameter(&Cursor), u"Primary", u"Secondary");
  Ata->SlaveMaster = WordOrNumber(NextParameter(&Cursor), u"Master", u"Slave");
  bytes::WriteLe<UINT16>(Ata->Lun, FieldNumber<UINT16>(NextParameter(&Cursor)));
  return Done(Ata);
}

// DisplayOnly shows the Lun alone; that short form does not read back to the node.
VOID EFIAPI AtaToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN) {
  const auto *Ata = As<ATAPI_DEVICE_PATH>(Node);
  const UINT32 Lun = bytes::ReadLe<UINT16>(Ata->Lun);
  if (DisplayOnly) {
    AppendFormatted(Accumulator, u"Ata(0x%x)", Lun);
    return;
  }
  AppendFormatted(Accumulator, u"Ata(%s,%s,0x%x)", Ata->PrimarySecondary == 1 ? u"Secondary" : u"Primary",
                  Ata->SlaveMaster == 1 ? u"Slave" : u"Master", Lun);
}

// A PortGid that is not a well-formed GUID stays all zero; the other fields are still read.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI InfinibandFromText(CHAR16 *ParameterText) {
  auto *Infiniband = NewNode<INFINIBAND_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP);
  if (Infiniband == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  bytes::WriteLe<UINT32>(Infiniband->ResourceFlags, FieldNumber<UINT32>(NextParameter(&Cursor)));
  ScanGuid(NextParameter(&Cursor), Infiniband->PortGid);
  ScanNumber64(NextParameter(&Cursor), Infiniband->ServiceId);
  ScanNumber64(NextParameter(&Cursor), Infiniband->TargetPortId);
  ScanNumber64(NextParameter(&Cursor), Infiniband->DeviceId);
  return Done(Infiniband);
}

VOID EFIAPI InfinibandToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Infiniband = As<INFINIBAND_DEVICE_PATH>(Node);
  AppendFormatted(Accumulator, u"Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)",
                  bytes::ReadLe<UINT32>(Infiniband->ResourceFlags), Infiniband->PortGid,
                  bytes::ReadLe<UINT64>(Infiniband->ServiceId), bytes::ReadLe<UINT64>(Infiniband->TargetPortId),
                  bytes::ReadLe<UINT64>(Infiniband->DeviceId));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI FibreExFromText(CHAR16 *ParameterText) {
  auto *FibreEx = NewNode<FIBRECHANNELEX_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP);
  if (FibreEx == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  StoreBe64(FibreEx->WWN, NextParameter(&Cursor));
  StoreBe64(FibreEx->Lun, NextParameter(&Cursor));
  return Done(FibreEx);
}

// Sixteen digits each, most significant first: the stored bytes in order.
VOID EFIAPI FibreExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *FibreEx = As<FIBRECHANNELEX_DEVICE_PATH>(Node);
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
  auto *SasEx = NewNode<SASEX_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_SASEX_DP);
  if (SasEx == nullptr) return nullptr;
  StoreBe64(SasEx->SasAddress, Address);
  StoreBe64(SasEx->Lun, Lun);
  bytes::WriteLe<UINT16>(SasEx->RelativeTargetPort, FieldNumber<UINT16>(Rtp));
  bytes::WriteLe<UINT16>(SasEx->DeviceTopology, SasTopologyFromText(SasSata, Location, Connect, DriveBay));
  return Done(SasEx);
}

VOID EFIAPI SasExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *SasEx = As<SASEX_DEVICE_PATH>(Node);
  AppendFormatted(Accumulator, u"SasEx(0x%016lx,0x%016lx,0x%x,", LoadBe64(SasEx->SasAddress), LoadBe64(SasEx->Lun),
                  static_cast<UINT32>(bytes::ReadLe<UINT16>(SasEx->RelativeTargetPort)));
  SasTopologyToText(Accumulator, bytes::ReadLe<UINT16>(SasEx->DeviceTopology));
  AppendFormatted(Accumulator, u")");
}

// NVMe(NamespaceId,EUI): the EUI is eight hex groups split at '-'; the first group is the last byte.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI NvmeFromText(CHAR16 *ParameterText) {
  auto *Nvme = NewNode<NVME_NAMESPACE_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP);
  if (Nvme == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *NamespaceId = NextParameter(&Cursor);
  CHAR16 *Group = NextParameter(&Cursor);
  bytes::WriteLe<UINT32>(Nvme->NamespaceId, FieldNumber<UINT32>(NamespaceId));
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
  return Done(Nvme);
}

VOID EFIAPI NvmeToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Nvme = As<NVME_NAMESPACE_DEVICE_PATH>(Node);
  const UINT8 *Eui = Nvme->NamespaceUuid;
  AppendFormatted(Accumulator, u"NVMe(0x%x,%02x-%02x-%02x-%02x-%02x-%02x-%02x-%02x)",
                  bytes::ReadLe<UINT32>(Nvme->NamespaceId), static_cast<UINT32>(Eui[7]), static_cast<UINT32>(Eui[6]),
                  static_cast<UINT32>(Eui[5]), static_cast<UINT32>(Eui[4]), static_cast<UINT32>(Eui[3]),
                  static_cast<UINT32>(Eui[2]), static_cast<UINT32>(Eui[1]), static_cast<UINT32>(Eui[0]));
}

}  // namespace devicepath
