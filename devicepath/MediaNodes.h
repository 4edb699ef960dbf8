// The media nodes (Type 4): hard drive, CD-ROM, file path, media protocol, firmware volume and file,
// relative offset and RAM disk. The vendor-defined media node is the vendor family's.
#ifndef PCIHOOK_DEVICEPATH_MEDIA_NODES_H
#define PCIHOOK_DEVICEPATH_MEDIA_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of MEDIA_DEVICE_PATH.
constexpr UINT8 MEDIA_HARDDRIVE_DP = 0x01;
constexpr UINT8 MEDIA_CDROM_DP = 0x02;
constexpr UINT8 MEDIA_FILEPATH_DP = 0x04;
constexpr UINT8 MEDIA_PROTOCOL_DP = 0x05;
constexpr UINT8 MEDIA_PIWG_FW_FILE_DP = 0x06;
constexpr UINT8 MEDIA_PIWG_FW_VOL_DP = 0x07;
constexpr UINT8 MEDIA_RELATIVE_OFFSET_RANGE_DP = 0x08;
constexpr UINT8 MEDIA_RAM_DISK_DP = 0x09;

// Every field is a byte array: nodes sit at any address inside a path, so the layouts have alignment 1
// and fields are read and written through bytes::ReadLe/WriteLe.

// File path node: the path name follows, NUL-terminated UTF-16, up to Length.
struct FILEPATH_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
};
LAYOUT_SIZE(FILEPATH_NODE, 4);

// Hard drive node.
struct HARDDRIVE_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 PartitionNumber[4];
  UINT8 PartitionStart[8];
  UINT8 PartitionSize[8];
  UINT8 Signature[16];
  UINT8 MBRType;
  UINT8 SignatureType;
};
LAYOUT_SIZE(HARDDRIVE_NODE, 42);
LAYOUT_OFFSET(HARDDRIVE_NODE, PartitionNumber, 4);
LAYOUT_OFFSET(HARDDRIVE_NODE, PartitionStart, 8);
LAYOUT_OFFSET(HARDDRIVE_NODE, PartitionSize, 16);
LAYOUT_OFFSET(HARDDRIVE_NODE, Signature, 24);
LAYOUT_OFFSET(HARDDRIVE_NODE, MBRType, 40);
LAYOUT_OFFSET(HARDDRIVE_NODE, SignatureType, 41);

// CD-ROM node.
struct CDROM_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 BootEntry[4];
  UINT8 PartitionStart[8];
  UINT8 PartitionSize[8];
};
LAYOUT_SIZE(CDROM_NODE, 24);
LAYOUT_OFFSET(CDROM_NODE, BootEntry, 4);
LAYOUT_OFFSET(CDROM_NODE, PartitionStart, 8);
LAYOUT_OFFSET(CDROM_NODE, PartitionSize, 16);

// Media protocol, firmware-volume file and firmware volume nodes: one GUID each.
struct GUID_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Guid[16];
};
LAYOUT_SIZE(GUID_NODE, 20);
LAYOUT_OFFSET(GUID_NODE, Guid, 4);

// Relative offset node.
struct RELATIVE_OFFSET_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Reserved[4];
  UINT8 StartingOffset[8];
  UINT8 EndingOffset[8];
};
LAYOUT_SIZE(RELATIVE_OFFSET_NODE, 24);
LAYOUT_OFFSET(RELATIVE_OFFSET_NODE, Reserved, 4);
LAYOUT_OFFSET(RELATIVE_OFFSET_NODE, StartingOffset, 8);
LAYOUT_OFFSET(RELATIVE_OFFSET_NODE, EndingOffset, 16);

// RAM disk node.
struct RAM_DISK_NODE {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 StartingAddr[8];
  UINT8 EndingAddr[8];
  UINT8 TypeGuid[16];
  UINT8 Instance[2];
};
LAYOUT_SIZE(RAM_DISK_NODE, 38);
LAYOUT_OFFSET(RAM_DISK_NODE, StartingAddr, 4);
LAYOUT_OFFSET(RAM_DISK_NODE, EndingAddr, 12);
LAYOUT_OFFSET(RAM_DISK_NODE, TypeGuid, 20);
LAYOUT_OFFSET(RAM_DISK_NODE, Instance, 36);

// clang-format off
// A file path has no keyword: text without one is read as a file path by the whole-path reader.
#define MEDIA_NODE_KINDS(KIND) \
  KIND(38, MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP, "Hard drive", HdToText, Fixed<HARDDRIVE_NODE>, nullptr, ReadsBack) \
  KIND(39, MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, "CD-ROM", CdromToText, Fixed<CDROM_NODE>, nullptr, ReadsBack) \
  KIND(41, MEDIA_DEVICE_PATH, MEDIA_PROTOCOL_DP, "Media protocol", MediaToText, Fixed<GUID_NODE>, nullptr, ReadsBack) \
  KIND(42, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, "File path", FilePathToText, AtLeast<FILEPATH_NODE>, nullptr, ChecksText) \
  KIND(43, MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP, "Firmware volume", FvToText, Fixed<GUID_NODE>, nullptr, ReadsBack) \
  KIND(44, MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP, "Firmware-volume file", FvFileToText, Fixed<GUID_NODE>, nullptr, ReadsBack) \
  KIND(45, MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP, "Relative offset", OffsetToText, Fixed<RELATIVE_OFFSET_NODE>, nullptr, ReadsBack) \
  KIND(46, MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP, "RAM disk", RamDiskToText, Fixed<RAM_DISK_NODE>, nullptr, ReadsBack)

#define MEDIA_KEYWORDS(KEYWORD) \
  KEYWORD(71, u"HD", HdFromText) \
  KEYWORD(72, u"CDROM", CdromFromText) \
  KEYWORD(74, u"Media", MediaFromText) \
  KEYWORD(75, u"Fv", FvFromText) \
  KEYWORD(76, u"FvFile", FvFileFromText) \
  KEYWORD(77, u"Offset", OffsetFromText) \
  KEYWORD(78, u"RamDisk", RamDiskFromText) \
  KEYWORD(79, u"VirtualDisk", VirtualDiskFromText) \
  KEYWORD(80, u"VirtualCD", VirtualCdFromText) \
  KEYWORD(81, u"PersistentVirtualDisk", PersistentVirtualDiskFromText) \
  KEYWORD(82, u"PersistentVirtualCD", PersistentVirtualCdFromText)
// clang-format on

MEDIA_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
MEDIA_KEYWORDS(DEVICEPATH_DECLARE_READER)

}  // namespace devicepath

#endif
