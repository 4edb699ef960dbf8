// Readers and writers of the messaging USB nodes: USB (port and interface), the USB class family under its
// sixteen keywords, and USB WWID.
#include "UsbNodes.h"

#include "ByteAccess.h"
#include "NodeLayout.h"
#include "NumberNodes.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

static_assert(sizeof(USB_WWID_DEVICE_PATH) + UINTN{2} * USB_WWID_SERIAL_LIMIT == 0xFFFF - 1,
              "USB WWID Length fits 16 bits");

// The USB class family's shared reader takes one rule a keyword: which class codes its text gives. A code
// "FromText" is the next parameter of the text; otherwise the node takes the rule's fixed code.
struct USB_CLASS_TEXT_RULE {
  BOOLEAN ClassFromText;
  UINT8 Class;
  BOOLEAN SubClassFromText;
  UINT8 SubClass;
};
static_assert(sizeof(USB_CLASS_TEXT_RULE) == 4, "a rule fits a register");

// The class keywords the writer uses, by DeviceClass; the 0xFE family goes by DeviceSubClass as well. The
// codes and the keywords are two arrays in the same order: a table of pairs would pad each code to a
// pointer's size in the images.
constexpr UINT8 KeywordClasses[] = {0x01, 0x02, 0x03, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0E, 0xDC, 0xE0};
constexpr const CHAR16 *ClassKeywords[] = {u"UsbAudio",     u"UsbCDCControl",  u"UsbHID",        u"UsbImage",
                                           u"UsbPrinter",   u"UsbMassStorage", u"UsbHub",        u"UsbCDCData",
                                           u"UsbSmartCard", u"UsbVideo",       u"UsbDiagnostic", u"UsbWireless"};
static_assert(sizeof KeywordClasses == sizeof ClassKeywords / sizeof ClassKeywords[0], "a keyword a class code");
constexpr UINT8 ApplicationClass = 0xFE;
constexpr const CHAR16 *ApplicationKeywords[] = {u"UsbDeviceFirmwareUpdate", u"UsbIrdaBridge",
                                                 u"UsbTestAndMeasurement"};  // subclasses 1 to 3

constexpr USB_CLASS_TEXT_RULE FromTextRule(UINT8 Class) { return {FALSE, Class, TRUE, 0}; }
constexpr USB_CLASS_TEXT_RULE FixedRule(UINT8 SubClass) { return {FALSE, ApplicationClass, FALSE, SubClass}; }

// The USB class node from a keyword's parameter text (split in place), or NULL when the pool is out of
// memory. An empty parameter gives all ones in the node. The rule comes by value (four bytes, in a register), so
// each keyword's reader only adds it and jumps.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbClassFromText(CHAR16 *ParameterText, USB_CLASS_TEXT_RULE Rule) {
  auto *UsbClass = NewNode<USB_CLASS_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP);
  if (UsbClass == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Vid = NextParameter(&Cursor);
  const CHAR16 *Pid = NextParameter(&Cursor);
  UsbClass->DeviceClass =
      Rule.ClassFromText ? static_cast<UINT8>(NumberOrAllOnes(NextParameter(&Cursor), 8)) : Rule.Class;
  UsbClass->DeviceSubClass =
      Rule.SubClassFromText ? static_cast<UINT8>(NumberOrAllOnes(NextParameter(&Cursor), 8)) : Rule.SubClass;
  const CHAR16 *Protocol = NextParameter(&Cursor);
  bytes::WriteLe<UINT16>(UsbClass->VendorId, static_cast<UINT16>(NumberOrAllOnes(Vid, 16)));
  bytes::WriteLe<UINT16>(UsbClass->ProductId, static_cast<UINT16>(NumberOrAllOnes(Pid, 16)));
  UsbClass->DeviceProtocol = static_cast<UINT8>(NumberOrAllOnes(Protocol, 8));
  return Done(UsbClass);
}

}  // namespace

namespace devicepath {

DEVICEPATH_NUMBER_NODE(UsbFromText, UsbToText, USB_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_USB_DP, u"USB(0x%lx,0x%lx)",
                       NUMBER_FIELD(ParentPortNumber, AnyRadix), NUMBER_FIELD(InterfaceNumber, AnyRadix))

EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbClassKeywordFromText(CHAR16 *ParameterText) {
  return UsbClassFromText(ParameterText, USB_CLASS_TEXT_RULE{TRUE, 0, TRUE, 0});
}

#define PCIHOOK_USB_CLASS_READER(Name, RuleValue) \
  EFI_DEVICE_PATH_PROTOCOL *EFIAPI Name(CHAR16 *ParameterText) { return UsbClassFromText(ParameterText, RuleValue); }
PCIHOOK_USB_CLASS_READER(UsbAudioFromText, FromTextRule(0x01))
PCIHOOK_USB_CLASS_READER(UsbCdcControlFromText, FromTextRule(0x02))
PCIHOOK_USB_CLASS_READER(UsbHidFromText, FromTextRule(0x03))
PCIHOOK_USB_CLASS_READER(UsbImageFromText, FromTextRule(0x06))
PCIHOOK_USB_CLASS_READER(UsbPrinterFromText, FromTextRule(0x07))
PCIHOOK_USB_CLASS_READER(UsbMassStorageFromText, FromTextRule(0x08))
PCIHOOK_USB_CLASS_READER(UsbHubFromText, FromTextRule(0x09))
PCIHOOK_USB_CLASS_READER(UsbCdcDataFromText, FromTextRule(0x0A))
PCIHOOK_USB_CLASS_READER(UsbSmartCardFromText, FromTextRule(0x0B))
PCIHOOK_USB_CLASS_READER(UsbVideoFromText, FromTextRule(0x0E))
PCIHOOK_USB_CLASS_READER(UsbDiagnosticFromText, FromTextRule(0xDC))
PCIHOOK_USB_CLASS_READER(UsbWirelessFromText, FromTextRule(0xE0))
PCIHOOK_USB_CLASS_READER(UsbDeviceFirmwareUpdateFromText, FixedRule(0x01))
PCIHOOK_USB_CLASS_READER(UsbIrdaBridgeFromText, FixedRule(0x02))
PCIHOOK_USB_CLASS_READER(UsbTestAndMeasurementFromText, FixedRule(0x03))
#undef PCIHOOK_USB_CLASS_READER

// A class with a keyword of its own is written under it, so the text reads back through that keyword.
VOID EFIAPI UsbClassToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *UsbClass = As<USB_CLASS_DEVICE_PATH>(Node);
  const UINT32 Vid = bytes::ReadLe<UINT16>(UsbClass->VendorId);
  const UINT32 Pid = bytes::ReadLe<UINT16>(UsbClass->ProductId);
  const UINT32 Class = UsbClass->DeviceClass;
  const UINT32 SubClass = UsbClass->DeviceSubClass;
  const UINT32 Protocol = UsbClass->DeviceProtocol;
  for (UINTN i = 0; i < sizeof KeywordClasses; ++i) {
    if (KeywordClasses[i] != Class) continue;
    AppendFormatted(Accumulator, u"%s(0x%x,0x%x,0x%x,0x%x)", ClassKeywords[i], Vid, Pid, SubClass, Protocol);
    return;
  }
  if (Class == ApplicationClass && SubClass >= 1 && SubClass <= 3) {
    AppendFormatted(Accumulator, u"%s(0x%x,0x%x,0x%x)", ApplicationKeywords[SubClass - 1], Vid, Pid, Protocol);
    return;
  }
  AppendFormatted(Accumulator, u"UsbClass(0x%x,0x%x,0x%x,0x%x,0x%x)", Vid, Pid, Class, SubClass, Protocol);
}

// UsbWwid(VID,PID,InterfaceNumber,SerialNumber); one pair of surrounding double quotes is dropped. A serial
// number longer than the node can hold is refused: a cut one would name another device.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UsbWwidFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Vid = NextParameter(&Cursor);
  const CHAR16 *Pid = NextParameter(&Cursor);
  const CHAR16 *Interface = NextParameter(&Cursor);
  CHAR16 *Serial = NextParameter(&Cursor);
  // Two more than the limit may still lose their quotes and fit; anything longer is refused either way.
  UINTN Units = BoundedLength(Serial, USB_WWID_SERIAL_LIMIT + 3);
  ReportKept(Serial, Units);  // in its quotes, as the writer writes it, or without
  if (Units >= 2 && Serial[0] == u'"' && Serial[Units - 1] == u'"') {
    Serial[Units - 1] = 0;
    ++Serial;
    Units -= 2;
  }
  if (Units > USB_WWID_SERIAL_LIMIT) return nullptr;
  auto *Wwid =
      NewNode<USB_WWID_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, sizeof(USB_WWID_DEVICE_PATH) + 2 * Units);
  if (Wwid == nullptr) return nullptr;
  bytes::WriteLe<UINT16>(Wwid->VendorId, FieldNumber<UINT16>(Vid));
  bytes::WriteLe<UINT16>(Wwid->ProductId, FieldNumber<UINT16>(Pid));
  bytes::WriteLe<UINT16>(Wwid->InterfaceNumber, FieldNumber<UINT16>(Interface));
  CopyBytes(Tail(Wwid), Serial, 2 * Units);
  return Done(Wwid);
}

// The serial number ends at its first NUL or at the end of the node, and no further: the count bounds "%s",
// which reads the text a byte pair at a time, so the node's odd address does not matter.
VOID EFIAPI UsbWwidToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Wwid = As<USB_WWID_DEVICE_PATH>(Node);
  const UINT8 *Serial = Tail(Wwid);
  const UINTN Units = (LengthOf(Node) - sizeof(USB_WWID_DEVICE_PATH)) / 2;
  UINTN Count = 0;
  while (Count < Units && bytes::ReadLe<UINT16>(Serial + 2 * Count) != 0) ++Count;
  AppendFormatted(Accumulator, u"UsbWwid(0x%x,0x%x,0x%x,\"%.*s\")", UINT32{bytes::ReadLe<UINT16>(Wwid->VendorId)},
                  UINT32{bytes::ReadLe<UINT16>(Wwid->ProductId)}, UINT32{bytes::ReadLe<UINT16>(Wwid->InterfaceNumber)},
                  static_cast<UINT64>(Count), reinterpret_cast<const CHAR16 *>(Serial));
}

}  // namespace devicepath
