// The readers and writers of each node family, as the two tables list them.
#ifndef PCIHOOK_DEVICEPATH_TEXT_FORMS_H
#define PCIHOOK_DEVICEPATH_TEXT_FORMS_H

#include "DevicePathTables.h"

namespace devicepath {

// Generic forms: a node of any kind from raw data bytes (GenericNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PathFromText(CHAR16 *ParameterText);
// Readers share one signature so that a keyword table row such as KEYWORD(44, u"Uart",
// UartFromText) can name any of them. EFIAPI is part of that signature: a reader with another
// calling convention would not match the pointer it is called through. The parameter text is
// writable, not const, because readers split it where it lies.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI HardwarePathFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiPathFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MsgFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MediaPathFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BbsPathFromText(CHAR16 *ParameterText);

// Hardware nodes (HardwareNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PciFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PcCardFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MemoryMappedFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI CtrlFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BmcFromText(CHAR16 *ParameterText);
// A writer returns VOID and appends to the accumulator it is given, so its caller gets no status
// back from the call itself. The two flags belong to the common signature; a writer that has only
// one text form leaves them unnamed and ignores them.
VOID EFIAPI PciToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI PcCardToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI MemoryMappedToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                               BOOLEAN AllowShortcuts);
VOID EFIAPI CtrlToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI BmcToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);

// ACPI nodes (AcpiNodes.cpp). The six short forms of PNP identifiers build the ACPI node too.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PciRootFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PcieRootFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI FloppyFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI KeyboardFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SerialFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParallelPortFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiExFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiExpFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiAdrFromText(CHAR16 *ParameterText);
VOID EFIAPI AcpiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI AcpiExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI AcpiAdrToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                          BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI AcpiExLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// BBS nodes (BbsNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BbsFromText(CHAR16 *ParameterText);
VOID EFIAPI BbsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI BbsLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Messaging storage and bus nodes (StorageNodes.cpp), and the SAS topology group they share with the SAS
// vendor node (SasTopology.cpp).

// The SAS topology group: its four parameter texts (SASSATA, Location, Connect, DriveBay; the caller splits
// them, so a form's later parameters stay where they are) to the 16-bit DeviceTopology word, and the word
// back to the group's four texts joined by commas, with no comma before or after them.
UINT16 SasTopologyFromText(const CHAR16 *SasSata, const CHAR16 *Location, const CHAR16 *Connect,
                           const CHAR16 *DriveBay);
// This takes the bare topology word rather than a node and has no EFIAPI, so it is a helper for
// writers to call and does not fit a writer's place in the node table.
VOID SasTopologyToText(TEXT_ACCUMULATOR *Accumulator, UINT16 DeviceTopology);

EFI_DEVICE_PATH_PROTOCOL *EFIAPI AtaFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ScsiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI FibreFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI FibreExFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI I1394FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI I2oFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI InfinibandFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UnitFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SataFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SasExFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI NvmeFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UfsFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SdFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI EmmcFromText(CHAR16 *ParameterText);
VOID EFIAPI AtaToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI ScsiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI FibreToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN AllowShortcuts);
VOID EFIAPI FibreExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                          BOOLEAN AllowShortcuts);
VOID EFIAPI I1394ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN AllowShortcuts);
VOID EFIAPI I2oToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI InfinibandToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                             BOOLEAN AllowShortcuts);
VOID EFIAPI UnitToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI SataToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI SasExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN AllowShortcuts);
VOID EFIAPI NvmeToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI UfsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI SdToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                     BOOLEAN AllowShortcuts);
VOID EFIAPI EmmcToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);

// Messaging USB nodes (UsbNodes.cpp).

EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbFromText(CHAR16 *ParameterText);
// The one class keyword whose text gives all of VID, PID, class, subclass and protocol, in that
// order. UsbClass(0x1234,0x5678,0xFF,0x1,0x2) stores class 0xFF, subclass 1 and protocol 2. It
// also accepts a class that has its own keyword: class 0x03 read here builds the same node as
// UsbHID and is written back as UsbHID.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbClassKeywordFromText(CHAR16 *ParameterText);
// Fixes the class at 0x01 and reads four parameters, so the third is the subclass and not the
// class: UsbAudio(0x1234,0x5678,0x1,0x0) stores class 1, subclass 1, protocol 0.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbAudioFromText(CHAR16 *ParameterText);
// Fixes the class at 0x02. The data interface class has its own keyword, UsbCDCData, with class
// 0x0A, so the two are not interchangeable.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbCdcControlFromText(CHAR16 *ParameterText);
// Fixes the class at 0x03. Empty parameters are filled by field width: UsbHID(,,1,1) stores 0xFFFF
// as both VID and PID, while an empty subclass or protocol would become 0xFF.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbHidFromText(CHAR16 *ParameterText);
// Fixes the class at 0x06. The fixed codes have gaps, here from 0x03 to 0x06, which is why the
// writer searches its code list for a match instead of indexing it by class.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbImageFromText(CHAR16 *ParameterText);
// Fixes the class at 0x07. As for every class keyword, VID and PID go into the node low byte
// first: a VID of 0x1234 becomes the bytes 0x34, 0x12 at offsets 4 and 5.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbPrinterFromText(CHAR16 *ParameterText);
// Fixes the class at 0x08. UsbMassStorage(0x1234,0x5678,0x6,0x50) stores class 8, subclass 6 and
// protocol 0x50, and the writer gives the same four values back under this keyword.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbMassStorageFromText(CHAR16 *ParameterText);
// Fixes the class at 0x09. The shared reader takes the subclass from the cursor before the
// protocol; since each call moves the cursor on, swapping those steps would exchange the two
// fields.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbHubFromText(CHAR16 *ParameterText);
// Fixes the class at 0x0A; the subclass and protocol still come from the text.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbCdcDataFromText(CHAR16 *ParameterText);
// Fixes the class at 0x0B, stored at offset 8 of the 11-byte node; the subclass from the text
// lands at offset 9 and the protocol at offset 10.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbSmartCardFromText(CHAR16 *ParameterText);
// Fixes the class at 0x0E, with VID, PID, subclass and protocol from the text.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbVideoFromText(CHAR16 *ParameterText);
// Fixes the class at 0xDC, with the same four parameters as the keywords above.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbDiagnosticFromText(CHAR16 *ParameterText);
// Fixes the class at 0xE0. A further keyword of this kind needs a reader, a keyword table row, and
// entries at the same position in both of the writer's arrays; without the array entries its nodes
// would be written as UsbClass.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbWirelessFromText(CHAR16 *ParameterText);
// Fixes both codes, class 0xFE and subclass 1, so the text has only three parameters and the third
// is the protocol: UsbDeviceFirmwareUpdate(0x1234,0x5678,0x2) stores protocol 2. A subclass put in
// the text would be taken as the protocol.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbDeviceFirmwareUpdateFromText(CHAR16 *ParameterText);
// As the reader above, but with subclass 2 under class 0xFE.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbIrdaBridgeFromText(CHAR16 *ParameterText);
// Subclass 3 under class 0xFE, the last one with a keyword. The writer finds the keyword at index
// subclass minus 1, here 2, so its keyword array must stay in subclass order.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbTestAndMeasurementFromText(CHAR16 *ParameterText);
// The text gives VID, PID, interface, serial number, but the node stores the interface first. The
// limit is 32762 code units: 10 + 2 * 32762 = 65534, and one more would need 65536, which does not
// fit Length. A quoted serial of 32764 units therefore still fits once its quotes go. The length
// is checked before the node is created, so a refusal leaves nothing to free. NULL means either
// too long or no node; a lone quote is kept as text, and "" gives a bare 10-byte node.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbWwidFromText(CHAR16 *ParameterText);
// Defined together with its reader from one field list, so both use the same order: parent port,
// then interface. Port 1, interface 0 is written USB(0x1,0x0).
VOID EFIAPI UsbToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
// Tries the list of class codes first, then class 0xFE with subclass 1 to 3, then falls back to
// UsbClass with all five values. Class 0xFE, subclass 2 becomes UsbIrdaBridge without its
// subclass, since that reader supplies it; class 0xFE, subclass 5 becomes
// UsbClass(...,0xFE,0x5,...). The range check must come before the keyword lookup, because
// subclass 0 would index below the array.
VOID EFIAPI UsbClassToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                           BOOLEAN AllowShortcuts);
// Needs a node of at least 10 bytes, which its table row demands with AtLeast: a shorter Length
// would wrap the unsigned subtraction and let the scan run far past the node. The division drops
// an odd last byte, so Length 15 gives (15 - 10) / 2 = 2 code units. The serial is written in
// quotes, which the reader removes again.
VOID EFIAPI UsbWwidToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                          BOOLEAN AllowShortcuts);

// Vendor-defined nodes and UART (VendorNodes.cpp, UartNodes.cpp).

// A vendor node of the given kind from "Guid,HexData"; NULL when it cannot be created or the data would not
// fit its Length. The VenHw, VenMsg and VenMedia readers call it.
extern "C" EFI_DEVICE_PATH_PROTOCOL *VendorNodeFromText(CHAR16 *ParameterText, UINT8 Type, UINT8 SubType);
// The text form holds only the GUID and data, so this reader and the next two differ in the Type
// and SubType they pass to VendorNodeFromText.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenHwFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenMsgFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenMediaFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenPcAnsiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenVt100FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenVt100PlusFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenUtf8FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UartFlowCtrlFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SasFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI DebugPortFromText(CHAR16 *ParameterText);
// Letters and stop-bit texts are tried before plain numbers, and they stand for positions in their
// lists, not for their own value: stop bits "1.5" stores 2 and "2" stores 3. Uart(9600,7,E,2) thus
// stores parity 2 and stop bits 3. Parity "3" matches no letter and is read as the number 3, the
// same as "O". Returns NULL when the node cannot be created.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UartFromText(CHAR16 *ParameterText);
// One writer for the hardware, messaging and media vendor nodes; short forms only for messaging GUIDs.
VOID EFIAPI VendorToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
// Parity and stop bits index the same lists the reader searches, so reordering a list changes what
// stored values mean in both directions. Values past the end, parity 6 or stop bits 4 and up, are
// written as x; the bound check keeps the lookup inside the arrays. The baud rate is read byte by
// byte because the node may sit at an unaligned address.
VOID EFIAPI UartToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
// A vendor node needs its GUID; one too short for its short form is written in the generic form.
BOOLEAN EFIAPI VendorLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Messaging network nodes (NetworkNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MacFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI Ipv4FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI Ipv6FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI IscsiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VlanFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI DnsFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UriFromText(CHAR16 *ParameterText);
VOID EFIAPI MacToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI Ipv4ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI Ipv6ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI IscsiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN AllowShortcuts);
VOID EFIAPI VlanToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI DnsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI UriToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
// Whether the text reads back to the node: a target name or URI that fills its node and holds no comma, a
// DNS list of one or more whole entries.
BOOLEAN EFIAPI IscsiLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI DnsLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI UriLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Messaging wireless nodes (WirelessNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BluetoothFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI WiFiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BluetoothLeFromText(CHAR16 *ParameterText);
VOID EFIAPI BluetoothToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                            BOOLEAN AllowShortcuts);
VOID EFIAPI WiFiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI BluetoothLeToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts);

// Media nodes (MediaNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI HdFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI CdromFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MediaFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI FvFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI FvFileFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI OffsetFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI RamDiskFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VirtualDiskFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VirtualCdFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PersistentVirtualDiskFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PersistentVirtualCdFromText(CHAR16 *ParameterText);
VOID EFIAPI HdToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                     BOOLEAN AllowShortcuts);
VOID EFIAPI CdromToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN AllowShortcuts);
VOID EFIAPI MediaToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN AllowShortcuts);
VOID EFIAPI FilePathToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                           BOOLEAN AllowShortcuts);
VOID EFIAPI FvToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                     BOOLEAN AllowShortcuts);
VOID EFIAPI FvFileToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI OffsetToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI RamDiskToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                          BOOLEAN AllowShortcuts);

// End nodes (EndNodes.cpp).
VOID EFIAPI EndInstanceToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts);

}  // namespace devicepath

#endif
