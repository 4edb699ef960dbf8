// Reader and writer cases of the messaging wireless nodes.
#include "NodeTextCases.h"

namespace {

const std::u16string Name32 = u"0123456789abcdefghijklmnopqrstuv";
const std::string Name32Hex =
    "30313233343536373839"
    "6162636465666768696A6B6C6D6E6F70"
    "717273747576";

}  // namespace

std::vector<ReaderCase> WirelessReaderCases() {
  return {
      // Addresses keep text order; exactly 12 digits are read, fewer leave the address zero.
      {u"Bluetooth", u"001122334455", "031B0A00001122334455"},
      {u"Bluetooth", u"00112233445", "031B0A00000000000000"},
      {u"Bluetooth", u"00112233445566", "031B0A00001122334455"},
      {u"BluetoothLE", u"A1B2C3D4E5F6,1", "031E0B00A1B2C3D4E5F601"},
      {u"BluetoothLE", u"a1b2c3d4e5f,0x101", "031E0B0000000000000001"},
      // Wi-Fi: at most 32 characters, each its low byte; a full name has no zero byte.
      {u"Wi-Fi", Name32, "031C2400" + Name32Hex},
      {u"Wi-Fi", Name32 + u"wxyz01234", "031C2400" + Name32Hex},
      {u"Wi-Fi", u"home\u0141", "031C2400686F6D6541" + std::string(54, '0')},
      {u"Wi-Fi", u"", "031C2400" + std::string(64, '0')},
  };
}

std::vector<WriterCase> WirelessWriterCases() {
  return {
      {"031B0A00FFEEDDCCBBAA", false, false, u"Bluetooth(FFEEDDCCBBAA)"},
      {"031E0B00001122334455FF", true, true, u"BluetoothLE(001122334455,0xFF)"},
      {"031E0B0000112233445501", false, false, u"BluetoothLE(001122334455,0x01)"},
      {"031C2400" + Name32Hex, false, false, u"Wi-Fi(" + Name32 + u")"},
      {"031C2400E9" + std::string(62, '0'), false, false, u"Wi-Fi(\u00E9)"},
      {"031C2400" + std::string(64, '0'), true, false, u"Wi-Fi()"},
  };
}
