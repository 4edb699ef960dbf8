// Messaging storage and bus nodes: ATAPI, SCSI, Fibre Channel (and Ex), IEEE 1394, I2O, InfiniBand, logical
// unit, SATA, SAS Ex, NVMe namespace, UFS, SD and eMMC; and the SAS topology group.
#ifndef PCIHOOK_DEVICEPATH_STORAGE_NODES_H
#define PCIHOOK_DEVICEPATH_STORAGE_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of MESSAGING_DEVICE_PATH.
constexpr UINT8 MSG_ATAPI_DP = 0x01;
constexpr UINT8 MSG_SCSI_DP = 0x02;
constexpr UINT8 MSG_FIBRECHANNEL_DP = 0x03;
constexpr UINT8 MSG_1394_DP = 0x04;
constexpr UINT8 MSG_I2O_DP = 0x06;
constexpr UINT8 MSG_INFINIBAND_DP = 0x09;
constexpr UINT8 MSG_DEVICE_LOGICAL_UNIT_DP = 0x11;
constexpr UINT8 MSG_SATA_DP = 0x12;
constexpr UINT8 MSG_FIBRECHANNELEX_DP = 0x15;
constexpr UINT8 MSG_SASEX_DP = 0x16;
constexpr UINT8 MSG_NVME_NAMESPACE_DP = 0x17;
constexpr UINT8 MSG_UFS_DP = 0x19;
constexpr UINT8 MSG_SD_DP = 0x1A;
constexpr UINT8 MSG_EMMC_DP = 0x1D;

// The kinds that are plain numbers, which StorageNodes.cpp describes as number kinds (NumberNodes.h).

// SCSI_DEVICE_PATH
struct SCSI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Pun[2];
  UINT8 Lun[2];
};
LAYOUT_SIZE(SCSI_DEVICE_PATH, 8);
LAYOUT_OFFSET(SCSI_DEVICE_PATH, Lun, 6);

// FIBRECHANNEL_DEVICE_PATH, and FIBRECHANNELEX_DEVICE_PATH of the same fields: WWN and Lun are little-endian
// here and most significant byte first in the Ex node.
struct FIBRECHANNEL_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Reserved[4];
  UINT8 WWN[8];
  UINT8 Lun[8];
};
LAYOUT_SIZE(FIBRECHANNEL_DEVICE_PATH, 24);
LAYOUT_OFFSET(FIBRECHANNEL_DEVICE_PATH, WWN, 8);
LAYOUT_OFFSET(FIBRECHANNEL_DEVICE_PATH, Lun, 16);
typedef FIBRECHANNEL_DEVICE_PATH FIBRECHANNELEX_DEVICE_PATH;

// I2O_DEVICE_PATH
struct I2O_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Tid[4];
};
LAYOUT_SIZE(I2O_DEVICE_PATH, 8);

// DEVICE_LOGICAL_UNIT_DEVICE_PATH
struct DEVICE_LOGICAL_UNIT_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Lun;
};
LAYOUT_SIZE(DEVICE_LOGICAL_UNIT_DEVICE_PATH, 5);

// SATA_DEVICE_PATH
struct SATA_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 HBAPortNumber[2];
  UINT8 PortMultiplierPortNumber[2];
  UINT8 Lun[2];
};
LAYOUT_SIZE(SATA_DEVICE_PATH, 10);
LAYOUT_OFFSET(SATA_DEVICE_PATH, PortMultiplierPortNumber, 6);
LAYOUT_OFFSET(SATA_DEVICE_PATH, Lun, 8);

// UFS_DEVICE_PATH
struct UFS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Pun;
  UINT8 Lun;
};
LAYOUT_SIZE(UFS_DEVICE_PATH, 6);

// SD_DEVICE_PATH and EMMC_DEVICE_PATH: the slot number alone.
struct SD_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SlotNumber;
};
LAYOUT_SIZE(SD_DEVICE_PATH, 5);

struct EMMC_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SlotNumber;
};
LAYOUT_SIZE(EMMC_DEVICE_PATH, 5);

// Node fields are byte arrays: nodes sit at any address inside a path, so every field goes through
// bytes::ReadLe/ReadBe.
struct ATAPI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 PrimarySecondary;
  UINT8 SlaveMaster;
  UINT8 Lun[2];
};
LAYOUT_SIZE(ATAPI_DEVICE_PATH, 8);
LAYOUT_OFFSET(ATAPI_DEVICE_PATH, Lun, 6);

struct F1394_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Reserved[4];
  UINT8 Guid[8];
};
LAYOUT_SIZE(F1394_DEVICE_PATH, 16);
LAYOUT_OFFSET(F1394_DEVICE_PATH, Guid, 8);

struct INFINIBAND_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ResourceFlags[4];
  UINT8 PortGid[16];
  UINT8 ServiceId[8];
  UINT8 TargetPortId[8];
  UINT8 DeviceId[8];
};
LAYOUT_SIZE(INFINIBAND_DEVICE_PATH, 48);
LAYOUT_OFFSET(INFINIBAND_DEVICE_PATH, PortGid, 8);
LAYOUT_OFFSET(INFINIBAND_DEVICE_PATH, ServiceId, 24);
LAYOUT_OFFSET(INFINIBAND_DEVICE_PATH, TargetPortId, 32);
LAYOUT_OFFSET(INFINIBAND_DEVICE_PATH, DeviceId, 40);

// SasAddress and Lun hold their numbers most significant byte first.
struct SASEX_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SasAddress[8];
  UINT8 Lun[8];
  UINT8 DeviceTopology[2];
  UINT8 RelativeTargetPort[2];
};
LAYOUT_SIZE(SASEX_DEVICE_PATH, 24);
LAYOUT_OFFSET(SASEX_DEVICE_PATH, Lun, 12);
LAYOUT_OFFSET(SASEX_DEVICE_PATH, DeviceTopology, 20);
LAYOUT_OFFSET(SASEX_DEVICE_PATH, RelativeTargetPort, 22);

// NamespaceUuid is the EUI-64 as a little-endian number: the text's first group is its last byte.
struct NVME_NAMESPACE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 NamespaceId[4];
  UINT8 NamespaceUuid[8];
};
LAYOUT_SIZE(NVME_NAMESPACE_DEVICE_PATH, 16);
LAYOUT_OFFSET(NVME_NAMESPACE_DEVICE_PATH, NamespaceUuid, 8);

// clang-format off
#define STORAGE_NODE_KINDS(KIND) \
  KIND(9, MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, "ATAPI", AtaToText, Fixed<ATAPI_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(10, MESSAGING_DEVICE_PATH, MSG_SCSI_DP, "SCSI", ScsiToText, Fixed<SCSI_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(11, MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP, "Fibre Channel", FibreToText, Fixed<FIBRECHANNEL_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(12, MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP, "Fibre Channel Ex", FibreExToText, Fixed<FIBRECHANNELEX_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(13, MESSAGING_DEVICE_PATH, MSG_SASEX_DP, "SAS Ex", SasExToText, Fixed<SASEX_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(14, MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, "NVMe namespace", NvmeToText, Fixed<NVME_NAMESPACE_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(15, MESSAGING_DEVICE_PATH, MSG_UFS_DP, "UFS", UfsToText, Fixed<UFS_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(16, MESSAGING_DEVICE_PATH, MSG_SD_DP, "SD", SdToText, Fixed<SD_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(17, MESSAGING_DEVICE_PATH, MSG_EMMC_DP, "eMMC", EmmcToText, Fixed<EMMC_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(18, MESSAGING_DEVICE_PATH, MSG_1394_DP, "IEEE 1394", I1394ToText, Fixed<F1394_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(21, MESSAGING_DEVICE_PATH, MSG_DEVICE_LOGICAL_UNIT_DP, "Logical unit", UnitToText, Fixed<DEVICE_LOGICAL_UNIT_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(23, MESSAGING_DEVICE_PATH, MSG_SATA_DP, "SATA", SataToText, Fixed<SATA_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(24, MESSAGING_DEVICE_PATH, MSG_I2O_DP, "I2O", I2oToText, Fixed<I2O_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(28, MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP, "InfiniBand", InfinibandToText, Fixed<INFINIBAND_DEVICE_PATH>, nullptr, ReadsBack)

#define STORAGE_KEYWORDS(KEYWORD) \
  KEYWORD(20, u"Ata", AtaFromText) \
  KEYWORD(21, u"Scsi", ScsiFromText) \
  KEYWORD(22, u"Fibre", FibreFromText) \
  KEYWORD(23, u"FibreEx", FibreExFromText) \
  KEYWORD(24, u"I1394", I1394FromText) \
  KEYWORD(26, u"I2O", I2oFromText) \
  KEYWORD(27, u"Infiniband", InfinibandFromText) \
  KEYWORD(35, u"SasEx", SasExFromText) \
  KEYWORD(36, u"NVMe", NvmeFromText) \
  KEYWORD(37, u"UFS", UfsFromText) \
  KEYWORD(38, u"SD", SdFromText) \
  KEYWORD(39, u"eMMC", EmmcFromText) \
  KEYWORD(62, u"Unit", UnitFromText) \
  KEYWORD(85, u"Sata", SataFromText)
// clang-format on

STORAGE_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
STORAGE_KEYWORDS(DEVICEPATH_DECLARE_READER)

// The SAS topology group (SasTopology.cpp), which the SAS Ex node shares with the SAS vendor node: its four
// parameter texts (SASSATA, Location, Connect, DriveBay; the caller splits them, so a form's later
// parameters stay where they are) to the 16-bit DeviceTopology word, and the word back to the group's four
// texts joined by commas, with no comma before or after them.
UINT16 SasTopologyFromText(const CHAR16 *SasSata, const CHAR16 *Location, const CHAR16 *Connect,
                           const CHAR16 *DriveBay);
VOID SasTopologyToText(TEXT_ACCUMULATOR *Accumulator, UINT16 DeviceTopology);

}  // namespace devicepath

#endif
