// Reader and writer cases of the messaging USB nodes.
#include "NodeTextCases.h"

// Tables of expected conversions between text and node bytes for the messaging USB nodes, one for
// reading and one for writing. A reader row gives a keyword, the text between its parentheses and
// the node in hex; a writer row gives a node, two option flags and its text. Both spell bytes in
// memory order: 030F0B0034127856030102 is type 03, subtype 0F, Length 0x000B (11 bytes), then
// 0x1234 and 0x5678 low byte first and three single bytes. Reader rows also pin the defaults and
// cuts: empty class fields become all ones, empty USB fields zero, and 0x10002 keeps only 0002.
std::vector<ReaderCase> UsbReaderCases() {
  return {
      {u"USB", u"0x101,2", "030506000102"},
      {u"USB", u"", "030506000000"},
      {u"UsbClass", u"0x1234,0x5678,3,1,2", "030F0B0034127856030102"},
      {u"UsbClass", u"", "030F0B00FFFFFFFFFFFFFF"},
      {u"UsbClass", u"1,2,0xFE,4,0", "030F0B0001000200FE0400"},
      // Each class keyword fixes its class (and, for the 0xFE family, its subclass) and takes the rest.
      {u"UsbAudio", u"1,2,3,4", "030F0B0001000200010304"},
      {u"UsbCDCControl", u"1,2,3,4", "030F0B0001000200020304"},
      {u"UsbHID", u"1,2,3,4", "030F0B0001000200030304"},
      {u"UsbHID", u",,,", "030F0B00FFFFFFFF03FFFF"},
      {u"UsbImage", u"1,2,3,4", "030F0B0001000200060304"},
      {u"UsbPrinter", u"1,2,3,4", "030F0B0001000200070304"},
      {u"UsbMassStorage", u"1,2,3,4", "030F0B0001000200080304"},
      {u"UsbHub", u"1,2,3,4", "030F0B0001000200090304"},
      {u"UsbCDCData", u"1,2,3,4", "030F0B00010002000A0304"},
      {u"UsbSmartCard", u"1,2,3,4", "030F0B00010002000B0304"},
      {u"UsbVideo", u"1,2,3,4", "030F0B00010002000E0304"},
      {u"UsbDiagnostic", u"1,2,3,4", "030F0B0001000200DC0304"},
      {u"UsbWireless", u"1,2,3,4", "030F0B0001000200E00304"},
      {u"UsbDeviceFirmwareUpdate", u"1,2,3,4", "030F0B0001000200FE0103"},
      {u"UsbIrdaBridge", u"1,2,3", "030F0B0001000200FE0203"},
      {u"UsbTestAndMeasurement", u"0x10002,2,", "030F0B0002000200FE03FF"},
      // UsbWwid(VID,PID,InterfaceNumber,SerialNumber): InterfaceNumber comes first in the node.
      {u"UsbWwid", u"1,2,3,AB12", "031012000300010002004100420031003200"},
      {u"UsbWwid", u"1,2,3,\"AB12\"", "031012000300010002004100420031003200"},
      {u"UsbWwid", u"1,2,3,\"\"", "03100A00030001000200"},
      {u"UsbWwid", u"1,2,3", "03100A00030001000200"},
      {u"UsbWwid", u"1,2,3,\"", "03100C000300010002002200"},  // one quote alone stays
      {u"UsbWwid", u"1,2,3,A\"B", "03101000030001000200410022004200"},
      {u"UsbWwid", u"1,2,3,\u00E9\u4E2D", "03100E00030001000200E9002D4E"},  // UTF-16 as it is
  };
}

// The rows need no shortcut flag to get a class keyword: the class byte picks it, so 03 gives
// UsbHID, while 04, which has no keyword here, falls back to UsbClass with the class spelled out.
// For class FE the subclass decides too: 01, 02 and 03 have keywords that drop both fields, and 00
// or 04 falls back. UsbWwid has 10 fixed bytes before the serial number, so Length 0x0D leaves 3
// bytes, one whole unit, and the text is "A" although the row's hex holds a further byte after the
// node.
std::vector<WriterCase> UsbWriterCases() {
  return {
      {"030506000102", false, false, u"USB(0x1,0x2)"},
      {"030F0B0034127856030102", false, false, u"UsbHID(0x1234,0x5678,0x1,0x2)"},
      {"030F0B00FFFFFFFF03FFFF", false, false, u"UsbHID(0xFFFF,0xFFFF,0xFF,0xFF)"},
      {"030F0B00FFFFFFFFFFFFFF", false, false, u"UsbClass(0xFFFF,0xFFFF,0xFF,0xFF,0xFF)"},
      {"030F0B0001000200040000", false, false, u"UsbClass(0x1,0x2,0x4,0x0,0x0)"},
      {"030F0B0001000200FE0400", false, false, u"UsbClass(0x1,0x2,0xFE,0x4,0x0)"},
      {"030F0B0001000200FE0003", false, false, u"UsbClass(0x1,0x2,0xFE,0x0,0x3)"},
      {"030F0B0001000200FE0103", false, false, u"UsbDeviceFirmwareUpdate(0x1,0x2,0x3)"},
      {"030F0B0001000200FE0203", false, false, u"UsbIrdaBridge(0x1,0x2,0x3)"},
      {"030F0B0001000200FE0303", false, false, u"UsbTestAndMeasurement(0x1,0x2,0x3)"},
      {"030F0B0001000200DC0304", false, false, u"UsbDiagnostic(0x1,0x2,0x3,0x4)"},
      {"030F0B0001000200E00304", false, false, u"UsbWireless(0x1,0x2,0x3,0x4)"},
      {"031012000300010002004100420031003200", false, false, u"UsbWwid(0x1,0x2,0x3,\"AB12\")"},
      {"03100A00030001000200", false, false, u"UsbWwid(0x1,0x2,0x3,\"\")"},
      {"03100C000300010002002200", false, false, u"UsbWwid(0x1,0x2,0x3,\"\"\")"},
      // The serial number ends at a NUL inside it, or at the end of the node (an odd last byte is no unit).
      {"03101000030001000200410000004200", false, false, u"UsbWwid(0x1,0x2,0x3,\"A\")"},
      {"03101000030001000200410042000000", false, false, u"UsbWwid(0x1,0x2,0x3,\"AB\")"},
      {"03100D0003000100020041004200", false, false, u"UsbWwid(0x1,0x2,0x3,\"A\")"},
      {"03100E00030001000200E9002D4E", false, false, u"UsbWwid(0x1,0x2,0x3,\"\u00E9\u4E2D\")"},
  };
}
