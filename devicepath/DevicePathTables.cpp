// KeywordReaderTable, NodeWriterTable and NodeLengthTable: one line a row, in the tables' fixed order, and
// their index, built from them by the compiler. The readers and writers live in one file per node family
// (TextForms.h lists them).
#include "DevicePathTables.h"

#include "NodeLengths.h"
#include "TableIndex.h"
#include "TextForms.h"

using namespace devicepath;

extern "C" {

constexpr KEYWORD_READER_ROW KeywordReaderTable[] = {
    {u"Path", PathFromText},
    {u"HardwarePath", HardwarePathFromText},
    {u"Pci", PciFromText},
    {u"PcCard", PcCardFromText},
    {u"MemoryMapped", MemoryMappedFromText},
    {u"VenHw", VenHwFromText},
    {u"Ctrl", CtrlFromText},
    {u"BMC", BmcFromText},
    {u"AcpiPath", AcpiPathFromText},
    {u"Acpi", AcpiFromText},
    {u"PciRoot", PciRootFromText},
    {u"PcieRoot", PcieRootFromText},
    {u"Floppy", FloppyFromText},
    {u"Keyboard", KeyboardFromText},
    {u"Serial", SerialFromText},
    {u"ParallelPort", ParallelPortFromText},
    {u"AcpiEx", AcpiExFromText},
    {u"AcpiExp", AcpiExpFromText},
    {u"AcpiAdr", AcpiAdrFromText},
    {u"Msg", MsgFromText},
    {u"Ata", AtaFromText},
    {u"Scsi", ScsiFromText},
    {u"Fibre", FibreFromText},
    {u"FibreEx", FibreExFromText},
    {u"I1394", I1394FromText},
    {u"USB", UsbFromText},
    {u"I2O", I2oFromText},
    {u"Infiniband", InfinibandFromText},
    {u"VenMsg", VenMsgFromText},
    {u"VenPcAnsi", VenPcAnsiFromText},
    {u"VenVt100", VenVt100FromText},
    {u"VenVt100Plus", VenVt100PlusFromText},
    {u"VenUtf8", VenUtf8FromText},
    {u"UartFlowCtrl", UartFlowCtrlFromText},
    {u"SAS", SasFromText},
    {u"SasEx", SasExFromText},
    {u"NVMe", NvmeFromText},
    {u"UFS", UfsFromText},
    {u"SD", SdFromText},
    {u"eMMC", EmmcFromText},
    {u"DebugPort", DebugPortFromText},
    {u"MAC", MacFromText},
    {u"IPv4", Ipv4FromText},
    {u"IPv6", Ipv6FromText},
    {u"Uart", UartFromText},
    {u"UsbClass", UsbClassKeywordFromText},
    {u"UsbAudio", UsbAudioFromText},
    {u"UsbCDCControl", UsbCdcControlFromText},
    {u"UsbHID", UsbHidFromText},
    {u"UsbImage", UsbImageFromText},
    {u"UsbPrinter", UsbPrinterFromText},
    {u"UsbMassStorage", UsbMassStorageFromText},
    {u"UsbHub", UsbHubFromText},
    {u"UsbCDCData", UsbCdcDataFromText},
    {u"UsbSmartCard", UsbSmartCardFromText},
    {u"UsbVideo", UsbVideoFromText},
    {u"UsbDiagnostic", UsbDiagnosticFromText},
    {u"UsbWireless", UsbWirelessFromText},
    {u"UsbDeviceFirmwareUpdate", UsbDeviceFirmwareUpdateFromText},
    {u"UsbIrdaBridge", UsbIrdaBridgeFromText},
    {u"UsbTestAndMeasurement", UsbTestAndMeasurementFromText},
    {u"UsbWwid", UsbWwidFromText},
    {u"Unit", UnitFromText},
    {u"iSCSI", IscsiFromText},
    {u"Vlan", VlanFromText},
    {u"Dns", DnsFromText},
    {u"Uri", UriFromText},
    {u"Bluetooth", BluetoothFromText},
    {u"Wi-Fi", WiFiFromText},
    {u"BluetoothLE", BluetoothLeFromText},
    {u"MediaPath", MediaPathFromText},
    {u"HD", HdFromText},
    {u"CDROM", CdromFromText},
    {u"VenMedia", VenMediaFromText},
    {u"Media", MediaFromText},
    {u"Fv", FvFromText},
    {u"FvFile", FvFileFromText},
    {u"Offset", OffsetFromText},
    {u"RamDisk", RamDiskFromText},
    {u"VirtualDisk", VirtualDiskFromText},
    {u"VirtualCD", VirtualCdFromText},
    {u"PersistentVirtualDisk", PersistentVirtualDiskFromText},
    {u"PersistentVirtualCD", PersistentVirtualCdFromText},
    {u"BbsPath", BbsPathFromText},
    {u"BBS", BbsFromText},
    {u"Sata", SataFromText},
    {nullptr, nullptr},
};

constexpr NODE_WRITER_ROW NodeWriterTable[] = {
    {HARDWARE_DEVICE_PATH, 0x01, PciToText},
    {HARDWARE_DEVICE_PATH, 0x02, PcCardToText},
    {HARDWARE_DEVICE_PATH, 0x03, MemoryMappedToText},
    {HARDWARE_DEVICE_PATH, 0x04, VendorToText},
    {HARDWARE_DEVICE_PATH, 0x05, CtrlToText},
    {HARDWARE_DEVICE_PATH, 0x06, BmcToText},
    {ACPI_DEVICE_PATH, 0x01, AcpiToText},
    {ACPI_DEVICE_PATH, 0x02, AcpiExToText},
    {ACPI_DEVICE_PATH, 0x03, AcpiAdrToText},
    {MESSAGING_DEVICE_PATH, 0x01, AtaToText},
    {MESSAGING_DEVICE_PATH, 0x02, ScsiToText},
    {MESSAGING_DEVICE_PATH, 0x03, FibreToText},
    {MESSAGING_DEVICE_PATH, 0x15, FibreExToText},
    {MESSAGING_DEVICE_PATH, 0x16, SasExToText},
    {MESSAGING_DEVICE_PATH, 0x17, NvmeToText},
    {MESSAGING_DEVICE_PATH, 0x19, UfsToText},
    {MESSAGING_DEVICE_PATH, 0x1A, SdToText},
    {MESSAGING_DEVICE_PATH, 0x1D, EmmcToText},
    {MESSAGING_DEVICE_PATH, 0x04, I1394ToText},
    {MESSAGING_DEVICE_PATH, 0x05, UsbToText},
    {MESSAGING_DEVICE_PATH, 0x10, UsbWwidToText},
    {MESSAGING_DEVICE_PATH, 0x11, UnitToText},
    {MESSAGING_DEVICE_PATH, 0x0F, UsbClassToText},
    {MESSAGING_DEVICE_PATH, 0x12, SataToText},
    {MESSAGING_DEVICE_PATH, 0x06, I2oToText},
    {MESSAGING_DEVICE_PATH, 0x0B, MacToText},
    {MESSAGING_DEVICE_PATH, 0x0C, Ipv4ToText},
    {MESSAGING_DEVICE_PATH, 0x0D, Ipv6ToText},
    {MESSAGING_DEVICE_PATH, 0x09, InfinibandToText},
    {MESSAGING_DEVICE_PATH, 0x0E, UartToText},
    {MESSAGING_DEVICE_PATH, 0x0A, VendorToText},
    {MESSAGING_DEVICE_PATH, 0x13, IscsiToText},
    {MESSAGING_DEVICE_PATH, 0x14, VlanToText},
    {MESSAGING_DEVICE_PATH, 0x1F, DnsToText},
    {MESSAGING_DEVICE_PATH, 0x18, UriToText},
    {MESSAGING_DEVICE_PATH, 0x1B, BluetoothToText},
    {MESSAGING_DEVICE_PATH, 0x1C, WiFiToText},
    {MESSAGING_DEVICE_PATH, 0x1E, BluetoothLeToText},
    {MEDIA_DEVICE_PATH, 0x01, HdToText},
    {MEDIA_DEVICE_PATH, 0x02, CdromToText},
    {MEDIA_DEVICE_PATH, 0x03, VendorToText},
    {MEDIA_DEVICE_PATH, 0x05, MediaToText},
    {MEDIA_DEVICE_PATH, 0x04, FilePathToText},
    {MEDIA_DEVICE_PATH, 0x07, FvToText},
    {MEDIA_DEVICE_PATH, 0x06, FvFileToText},
    {MEDIA_DEVICE_PATH, 0x08, OffsetToText},
    {MEDIA_DEVICE_PATH, 0x09, RamDiskToText},
    {BBS_DEVICE_PATH, 0x01, BbsToText},
    {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, EndInstanceToText},
    {0, 0, nullptr},
};

// Row for row the kinds of NodeWriterTable; a kind whose writer needs more than a Length rule names its
// check here.
constexpr NODE_LENGTH_ROW NodeLengthTable[] = {
    LengthRow(HARDWARE_DEVICE_PATH, 0x01),
    LengthRow(HARDWARE_DEVICE_PATH, 0x02),
    LengthRow(HARDWARE_DEVICE_PATH, 0x03),
    LengthRow(HARDWARE_DEVICE_PATH, 0x04, VendorLengthCheck),
    LengthRow(HARDWARE_DEVICE_PATH, 0x05),
    LengthRow(HARDWARE_DEVICE_PATH, 0x06),
    LengthRow(ACPI_DEVICE_PATH, 0x01),
    LengthRow(ACPI_DEVICE_PATH, 0x02, AcpiExLengthCheck),
    LengthRow(ACPI_DEVICE_PATH, 0x03),
    LengthRow(MESSAGING_DEVICE_PATH, 0x01),
    LengthRow(MESSAGING_DEVICE_PATH, 0x02),
    LengthRow(MESSAGING_DEVICE_PATH, 0x03),
    LengthRow(MESSAGING_DEVICE_PATH, 0x15),
    LengthRow(MESSAGING_DEVICE_PATH, 0x16),
    LengthRow(MESSAGING_DEVICE_PATH, 0x17),
    LengthRow(MESSAGING_DEVICE_PATH, 0x19),
    LengthRow(MESSAGING_DEVICE_PATH, 0x1A),
    LengthRow(MESSAGING_DEVICE_PATH, 0x1D),
    LengthRow(MESSAGING_DEVICE_PATH, 0x04),
    LengthRow(MESSAGING_DEVICE_PATH, 0x05),
    LengthRow(MESSAGING_DEVICE_PATH, 0x10),
    LengthRow(MESSAGING_DEVICE_PATH, 0x11),
    LengthRow(MESSAGING_DEVICE_PATH, 0x0F),
    LengthRow(MESSAGING_DEVICE_PATH, 0x12),
    LengthRow(MESSAGING_DEVICE_PATH, 0x06),
    LengthRow(MESSAGING_DEVICE_PATH, 0x0B),
    LengthRow(MESSAGING_DEVICE_PATH, 0x0C),
    LengthRow(MESSAGING_DEVICE_PATH, 0x0D),
    LengthRow(MESSAGING_DEVICE_PATH, 0x09),
    LengthRow(MESSAGING_DEVICE_PATH, 0x0E),
    LengthRow(MESSAGING_DEVICE_PATH, 0x0A, VendorLengthCheck),
    LengthRow(MESSAGING_DEVICE_PATH, 0x13, IscsiLengthCheck),
    LengthRow(MESSAGING_DEVICE_PATH, 0x14),
    LengthRow(MESSAGING_DEVICE_PATH, 0x1F, DnsLengthCheck),
    LengthRow(MESSAGING_DEVICE_PATH, 0x18, UriLengthCheck),
    LengthRow(MESSAGING_DEVICE_PATH, 0x1B),
    LengthRow(MESSAGING_DEVICE_PATH, 0x1C),
    LengthRow(MESSAGING_DEVICE_PATH, 0x1E),
    LengthRow(MEDIA_DEVICE_PATH, 0x01),
    LengthRow(MEDIA_DEVICE_PATH, 0x02),
    LengthRow(MEDIA_DEVICE_PATH, 0x03, VendorLengthCheck),
    LengthRow(MEDIA_DEVICE_PATH, 0x05),
    LengthRow(MEDIA_DEVICE_PATH, 0x04),
    LengthRow(MEDIA_DEVICE_PATH, 0x07),
    LengthRow(MEDIA_DEVICE_PATH, 0x06),
    LengthRow(MEDIA_DEVICE_PATH, 0x08),
    LengthRow(MEDIA_DEVICE_PATH, 0x09),
    LengthRow(BBS_DEVICE_PATH, 0x01, BbsLengthCheck),
    LengthRow(END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE),
    {0, 0, 0, 0, nullptr},
};

static_assert(SameKinds(NodeWriterTable, NodeLengthTable), "NodeLengthTable must list the kinds of NodeWriterTable");

}  // extern "C"

namespace {

// The kinds whose writer's text always reads back as one node of the kind: numbers, hex digits, GUIDs and
// fixed words between the parentheses of a keyword whose reader builds that kind. Left out: the kinds whose
// text holds a string from the node (extended ACPI, USB WWID, iSCSI, URI, Wi-Fi, file path, BBS) and the
// vendor kinds, one of whose forms writes nothing at all; a whole-path conversion checks their nodes' text.
struct Kind {
  UINT8 Type;
  UINT8 SubType;
};
constexpr Kind TextReadsBack[] = {
    {HARDWARE_DEVICE_PATH, 0x01},  {HARDWARE_DEVICE_PATH, 0x02},  {HARDWARE_DEVICE_PATH, 0x03},
    {HARDWARE_DEVICE_PATH, 0x05},  {HARDWARE_DEVICE_PATH, 0x06},  {ACPI_DEVICE_PATH, 0x01},
    {ACPI_DEVICE_PATH, 0x03},      {MESSAGING_DEVICE_PATH, 0x01}, {MESSAGING_DEVICE_PATH, 0x02},
    {MESSAGING_DEVICE_PATH, 0x03}, {MESSAGING_DEVICE_PATH, 0x15}, {MESSAGING_DEVICE_PATH, 0x16},
    {MESSAGING_DEVICE_PATH, 0x17}, {MESSAGING_DEVICE_PATH, 0x19}, {MESSAGING_DEVICE_PATH, 0x1A},
    {MESSAGING_DEVICE_PATH, 0x1D}, {MESSAGING_DEVICE_PATH, 0x04}, {MESSAGING_DEVICE_PATH, 0x05},
    {MESSAGING_DEVICE_PATH, 0x11}, {MESSAGING_DEVICE_PATH, 0x0F}, {MESSAGING_DEVICE_PATH, 0x12},
    {MESSAGING_DEVICE_PATH, 0x06}, {MESSAGING_DEVICE_PATH, 0x0B}, {MESSAGING_DEVICE_PATH, 0x0C},
    {MESSAGING_DEVICE_PATH, 0x0D}, {MESSAGING_DEVICE_PATH, 0x09}, {MESSAGING_DEVICE_PATH, 0x0E},
    {MESSAGING_DEVICE_PATH, 0x14}, {MESSAGING_DEVICE_PATH, 0x1F}, {MESSAGING_DEVICE_PATH, 0x1B},
    {MESSAGING_DEVICE_PATH, 0x1E}, {MEDIA_DEVICE_PATH, 0x01},     {MEDIA_DEVICE_PATH, 0x02},
    {MEDIA_DEVICE_PATH, 0x05},     {MEDIA_DEVICE_PATH, 0x07},     {MEDIA_DEVICE_PATH, 0x06},
    {MEDIA_DEVICE_PATH, 0x08},     {MEDIA_DEVICE_PATH, 0x09},
};

constexpr UINTN KeywordLength(const CHAR16 *Keyword) {
  UINTN Length = 0;
  while (Keyword[Length] != u'\0') ++Length;
  return Length;
}

constexpr UINTN Rows(const KEYWORD_READER_ROW *Table) {
  UINTN Count = 0;
  while (Table[Count].Keyword != nullptr) ++Count;
  return Count;
}

constexpr DEVICE_PATH_TABLE_INDEX BuildIndex() {
  DEVICE_PATH_TABLE_INDEX Index{KeywordReaderTable, NodeWriterTable, NodeLengthTable, {}, {}, {}};
  for (UINTN Row = 0; KeywordReaderTable[Row].Keyword != nullptr; ++Row) {
    const CHAR16 *Keyword = KeywordReaderTable[Row].Keyword;
    const UINTN Length = KeywordLength(Keyword);
    UINTN Slot = KEYWORD_INDEX_HOME(Keyword[0], Keyword[Length - 1], Length);
    while (Index.KeywordSlots[Slot] != 0) Slot = (Slot + 1) % KEYWORD_INDEX_SLOTS;
    Index.KeywordSlots[Slot] = static_cast<UINT8>(Row + 1);
  }
  for (UINTN Row = 0; NodeWriterTable[Row].Writer != nullptr; ++Row)
    Index.KindRows[KIND_INDEX_TYPE(NodeWriterTable[Row].Type)][NodeWriterTable[Row].SubType] =
        static_cast<UINT8>(Row + 1);
  for (const Kind &K : TextReadsBack) Index.KindTextReadsBack[KIND_INDEX_TYPE(K.Type)][K.SubType] = 1;
  return Index;
}

// Every kind row has a place in the index (a place outside it would not compile), every keyword a slot,
// and every kind whose text reads back a writer.
constexpr bool EveryRowIndexed(const DEVICE_PATH_TABLE_INDEX &Index) {
  UINTN Keywords = 0;
  for (const UINT8 Slot : Index.KeywordSlots) Keywords += Slot != 0 ? 1 : 0;
  UINTN Kinds = 0;
  for (const auto &Type : Index.KindRows)
    for (const UINT8 Row : Type) Kinds += Row != 0 ? 1 : 0;
  for (const Kind &K : TextReadsBack)
    if (Index.KindRows[KIND_INDEX_TYPE(K.Type)][K.SubType] == 0) return false;
  return Keywords == Rows(KeywordReaderTable) && Kinds == sizeof NodeWriterTable / sizeof NodeWriterTable[0] - 1;
}

static_assert(Rows(KeywordReaderTable) < KEYWORD_INDEX_SLOTS, "the keyword index needs a free slot to end a probe");

}  // namespace

extern "C" {

constexpr DEVICE_PATH_TABLE_INDEX DevicePathTableIndex = BuildIndex();

static_assert(EveryRowIndexed(DevicePathTableIndex), "DevicePathTableIndex must hold every row of the tables");

}  // extern "C"
