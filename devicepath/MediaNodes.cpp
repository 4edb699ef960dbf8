// The media nodes (Type 4): hard drive, CD-ROM, file path, media protocol, firmware volume and file,
// relative offset and RAM disk. The vendor-defined media node lives with the other vendor nodes.
#include "MediaNodes.h"

#include "ByteAccess.h"
#include "Guids.h"
#include "NodeLayout.h"
#include "NumberNodes.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr UINT8 SignatureTypeMbr = 1;
constexpr UINT8 SignatureTypeGpt = 2;

// The RAM-disk types with a short text form, in the order the writer tries them.
struct RamDiskForm {
  EFI_GUID Type;
  const CHAR16 *Format;
};

constexpr RamDiskForm RamDiskForms[] = {
    {EFI_VIRTUAL_DISK_GUID, u"VirtualDisk(0x%lx,0x%lx,%d)"},
    {EFI_VIRTUAL_CD_GUID, u"VirtualCD(0x%lx,0x%lx,%d)"},
    {EFI_PERSISTENT_VIRTUAL_DISK_GUID, u"PersistentVirtualDisk(0x%lx,0x%lx,%d)"},
    {EFI_PERSISTENT_VIRTUAL_CD_GUID, u"PersistentVirtualCD(0x%lx,0x%lx,%d)"},
};

EFI_DEVICE_PATH_PROTOCOL *GuidNodeFromText(UINT8 SubType, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *GuidText = NextParameter(&Cursor);
  GUID_NODE *Node = NewNode<GUID_NODE>(MEDIA_DEVICE_PATH, SubType);
  if (Node == nullptr) return nullptr;
  ScanGuid(GuidText, Node->Guid);  // a GUID that does not scan stays zero
  return Done(Node);
}

// The three leading parameters of every RAM-disk form; the caller's Cursor is left at the fourth.
EFI_DEVICE_PATH_PROTOCOL *RamDiskFromParameters(CHAR16 **Cursor, const EFI_GUID *Type) {
  const CHAR16 *StartText = NextParameter(Cursor);
  const CHAR16 *EndText = NextParameter(Cursor);
  const CHAR16 *InstanceText = NextParameter(Cursor);
  RAM_DISK_NODE *Node = NewNode<RAM_DISK_NODE>(MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP);
  if (Node == nullptr) return nullptr;
  ScanNumber64(StartText, Node->StartingAddr);
  ScanNumber64(EndText, Node->EndingAddr);
  bytes::WriteLe(Node->Instance, devicepath::FieldNumber<UINT16>(InstanceText));
  if (Type != nullptr) {
    StoreGuid(Node->TypeGuid, *Type);
  } else {
    ScanGuid(NextParameter(Cursor), Node->TypeGuid);
  }
  return Done(Node);
}

EFI_DEVICE_PATH_PROTOCOL *ShortRamDiskFromText(CHAR16 *ParameterText, const EFI_GUID &Type) {
  CHAR16 *Cursor = ParameterText;
  return RamDiskFromParameters(&Cursor, &Type);
}

}  // namespace

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI HdFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *NumberText = NextParameter(&Cursor);
  const CHAR16 *TypeText = NextParameter(&Cursor);
  const CHAR16 *SignatureText = NextParameter(&Cursor);
  const CHAR16 *StartText = NextParameter(&Cursor);
  const CHAR16 *SizeText = NextParameter(&Cursor);
  HARDDRIVE_NODE *Node = NewNode<HARDDRIVE_NODE>(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP);
  if (Node == nullptr) return nullptr;
  bytes::WriteLe(Node->PartitionNumber, devicepath::FieldNumber<UINT32>(NumberText));
  // The node comes zero-filled: Signature and MBRType stay zero unless a signature type below sets them.
  if (MatchWord(TypeText, u"MBR")) {
    Node->MBRType = SignatureTypeMbr;
    Node->SignatureType = SignatureTypeMbr;
    bytes::WriteLe(Node->Signature, devicepath::FieldNumber<UINT32>(SignatureText));
  } else if (MatchWord(TypeText, u"GPT")) {
    Node->MBRType = SignatureTypeGpt;
    Node->SignatureType = SignatureTypeGpt;
    ScanGuid(SignatureText, Node->Signature);
  } else {
    Node->SignatureType = devicepath::FieldNumber<UINT8>(TypeText);
  }
  ScanNumber64(StartText, Node->PartitionStart);
  ScanNumber64(SizeText, Node->PartitionSize);
  return Done(Node);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI CdromFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *EntryText = NextParameter(&Cursor);
  const CHAR16 *StartText = NextParameter(&Cursor);
  const CHAR16 *SizeText = NextParameter(&Cursor);
  CDROM_NODE *Node = NewNode<CDROM_NODE>(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP);
  if (Node == nullptr) return nullptr;
  bytes::WriteLe(Node->BootEntry, devicepath::FieldNumber<UINT32>(EntryText));
  ScanNumber64(StartText, Node->PartitionStart);
  ScanNumber64(SizeText, Node->PartitionSize);
  return Done(Node);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI MediaFromText(CHAR16 *ParameterText) {
  return GuidNodeFromText(MEDIA_PROTOCOL_DP, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI FvFromText(CHAR16 *ParameterText) {
  return GuidNodeFromText(MEDIA_PIWG_FW_VOL_DP, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI FvFileFromText(CHAR16 *ParameterText) {
  return GuidNodeFromText(MEDIA_PIWG_FW_FILE_DP, ParameterText);
}

DEVICEPATH_NUMBER_NODE(OffsetFromText, OffsetToText, RELATIVE_OFFSET_NODE, MEDIA_DEVICE_PATH,
                       MEDIA_RELATIVE_OFFSET_RANGE_DP, u"Offset(0x%lx,0x%lx)", NUMBER_FIELD(StartingOffset, AnyRadix),
                       NUMBER_FIELD(EndingOffset, AnyRadix))

EFI_DEVICE_PATH_PROTOCOL *EFIAPI RamDiskFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  return RamDiskFromParameters(&Cursor, nullptr);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VirtualDiskFromText(CHAR16 *ParameterText) {
  return ShortRamDiskFromText(ParameterText, RamDiskForms[0].Type);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VirtualCdFromText(CHAR16 *ParameterText) {
  return ShortRamDiskFromText(ParameterText, RamDiskForms[1].Type);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PersistentVirtualDiskFromText(CHAR16 *ParameterText) {
  return ShortRamDiskFromText(ParameterText, RamDiskForms[2].Type);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PersistentVirtualCdFromText(CHAR16 *ParameterText) {
  return ShortRamDiskFromText(ParameterText, RamDiskForms[3].Type);
}

VOID EFIAPI HdToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Hd = As<HARDDRIVE_NODE>(Node);
  // "%u": a partition number of 2^31 or more would otherwise print negative and not read back.
  const UINT32 Number = bytes::ReadLe<UINT32>(Hd->PartitionNumber);
  switch (Hd->SignatureType) {
    case SignatureTypeMbr:
      AppendFormatted(Accumulator, u"HD(%u,%s,0x%08x,", Number, u"MBR", bytes::ReadLe<UINT32>(Hd->Signature));
      break;
    case SignatureTypeGpt:
      AppendFormatted(Accumulator, u"HD(%u,%s,%g,", Number, u"GPT", Hd->Signature);
      break;
    default:
      AppendFormatted(Accumulator, u"HD(%u,%d,0,", Number, static_cast<UINT32>(Hd->SignatureType));
      break;
  }
  AppendFormatted(Accumulator, u"0x%lx,0x%lx)", bytes::ReadLe<UINT64>(Hd->PartitionStart),
                  bytes::ReadLe<UINT64>(Hd->PartitionSize));
}

VOID EFIAPI CdromToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN) {
  const auto *Cdrom = As<CDROM_NODE>(Node);
  const UINT32 BootEntry = bytes::ReadLe<UINT32>(Cdrom->BootEntry);
  if (DisplayOnly) {
    AppendFormatted(Accumulator, u"CDROM(0x%x)", BootEntry);
    return;
  }
  AppendFormatted(Accumulator, u"CDROM(0x%x,0x%lx,0x%lx)", BootEntry, bytes::ReadLe<UINT64>(Cdrom->PartitionStart),
                  bytes::ReadLe<UINT64>(Cdrom->PartitionSize));
}

// The name ends at its NUL or, when the node holds none, at the node's end (an odd last byte is no code
// unit). The count bounds "%s", which on its own would read on to a NUL past the node.
VOID EFIAPI FilePathToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const UINT8 *Name = Tail(As<FILEPATH_NODE>(Node));
  const UINT16 Length = LengthOf(Node);
  const UINTN Units = Length > sizeof(FILEPATH_NODE) ? (Length - sizeof(FILEPATH_NODE)) / sizeof(CHAR16) : 0;
  UINTN Count = 0;
  while (Count < Units && bytes::ReadLe<UINT16>(Name + Count * sizeof(CHAR16)) != 0) ++Count;
  // The engine reads "%s" text a byte pair at a time, so the name may sit at an odd address.
  AppendFormatted(Accumulator, u"%.*s", static_cast<UINT64>(Count), reinterpret_cast<const CHAR16 *>(Name));
}

VOID EFIAPI MediaToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"Media(%g)", As<GUID_NODE>(Node)->Guid);
}

VOID EFIAPI FvToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"Fv(%g)", As<GUID_NODE>(Node)->Guid);
}

VOID EFIAPI FvFileToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"FvFile(%g)", As<GUID_NODE>(Node)->Guid);
}

// The four known disk types take their short form whatever the flags say; any other keeps its GUID.
VOID EFIAPI RamDiskToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Disk = As<RAM_DISK_NODE>(Node);
  const UINT64 Start = bytes::ReadLe<UINT64>(Disk->StartingAddr);
  const UINT64 End = bytes::ReadLe<UINT64>(Disk->EndingAddr);
  const UINT32 Instance = bytes::ReadLe<UINT16>(Disk->Instance);
  for (const RamDiskForm &Form : RamDiskForms) {
    if (SameGuid(Disk->TypeGuid, Form.Type)) {
      AppendFormatted(Accumulator, Form.Format, Start, End, Instance);
      return;
    }
  }
  AppendFormatted(Accumulator, u"RamDisk(0x%lx,0x%lx,%d,%g)", Start, End, Instance, Disk->TypeGuid);
}

}  // namespace devicepath
