// Reader and writer cases of the vendor-defined and UART nodes.
#include "NodeTextCases.h"

namespace {

// GUIDs as the node stores them: the first three fields little-endian, the last eight bytes in text order.
const std::string PcAnsi = "5347C1E0BEF9D2119A0C0090273FC14D";       // E0C14753-F9BE-11D2-9A0C-0090273FC14D
const std::string Vt100 = "6560A6DF19B4D3119A2D0090273FC14D";        // DFA66065-B419-11D3-9A2D-0090273FC14D
const std::string Vt100Plus = "0BC7AE7BE057764C8E872F9E28088343";    // 7BAEC70B-57E0-4C76-8E87-2F9E28088343
const std::string Utf8 = "D6A015ADEC8BCF4AA073D01DE77E2D88";         // AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88
const std::string FlowControl = "9D9A49372F54894CA02635DA142094E4";  // 37499A9D-542F-4C89-A026-35DA142094E4
const std::string Sas = "B4DD87D48B00D911AFDC001083FFCA4D";          // D487DDB4-008B-11D9-AFDC-001083FFCA4D
const std::string DebugPort = "D2E8A4EB5838EC41A2812647BA9660D0";    // EBA4E8D2-3858-41EC-A281-2647BA9660D0
const std::string Other = "78563412BC9AF0DE0123456789ABCDEF";        // 12345678-9ABC-DEF0-0123-456789ABCDEF
const std::string NoGuid(32, '0');

// SAS(0x5000000000000001,0,0,SAS,Internal,Direct,0,0): Reserved, SasAddress, Lun, DeviceTopology, RTP.
const std::string SasNode = "030A2C00" + Sas + "00000000" + "0100000000000050" + "0000000000000000" + "0100" + "0000";

}  // namespace

std::vector<ReaderCase> VendorReaderCases() {
  return {
      // Generic vendor forms: GUID, then data bytes; an odd digit count or a non-hex digit leaves the bytes
      // zero at the length the text implies; a malformed GUID stays zero.
      {u"VenHw", u"E0C14753-F9BE-11D2-9A0C-0090273FC14D", "01041400" + PcAnsi},
      {u"VenMsg", u"12345678-9ABC-DEF0-0123-456789ABCDEF,0A0B0C", "030A1700" + Other + "0A0B0C"},
      {u"VenMsg", u"12345678-9ABC-DEF0-0123-456789ABCDEF,ABC", "030A1600" + Other + "0000"},
      {u"VenMsg", u"12345678-9abc-def0-0123-456789abcdef,0x12", "030A1600" + Other + "0000"},
      {u"VenMedia", u"12345678-9ABC-DEF0-0123-456789ABCDEF,ab,extra", "04031500" + Other + "AB"},
      {u"VenMedia", u"{12345678-9ABC-DEF0-0123-456789ABCDEF},01", "04031500" + NoGuid + "01"},
      {u"VenHw", u"", "01041400" + NoGuid},
      // Keywords of their own GUIDs; what stands between the parentheses is ignored.
      {u"VenPcAnsi", u"", "030A1400" + PcAnsi},
      {u"VenVt100", u"ignored", "030A1400" + Vt100},
      {u"VenVt100Plus", u"", "030A1400" + Vt100Plus},
      {u"VenUtf8", u"", "030A1400" + Utf8},
      {u"DebugPort", u"1,2", "030A1400" + DebugPort},
      // Flow-control words are exact and case-sensitive; anything else is no flow control.
      {u"UartFlowCtrl", u"Hardware", "030A1800" + FlowControl + "01000000"},
      {u"UartFlowCtrl", u"XonXoff", "030A1800" + FlowControl + "02000000"},
      {u"UartFlowCtrl", u"None", "030A1800" + FlowControl + "00000000"},
      {u"UartFlowCtrl", u"xonxoff", "030A1800" + FlowControl + "00000000"},
      {u"UartFlowCtrl", u"", "030A1800" + FlowControl + "00000000"},
      // SAS: address and LUN as 64-bit numbers, RTP kept to 16 bits, the topology group, then Reserved.
      {u"SAS", u"0x5000000000000001,0,0,SAS,Internal,Direct,0,0", SasNode},
      {u"SAS", u"0x10,32,0x12345,SATA,External,Expanded,3,0x55",
       "030A2C00" + Sas + "55000000" + "1000000000000000" + "2000000000000000" + "7202" + "4523"},
      {u"SAS", u"", "030A2C00" + Sas + std::string(48, '0')},
      // UART: DEFAULT words, parity by its first code unit, stop bits by the whole text, else numbers.
      {u"Uart", u"DEFAULT,DEFAULT,N,1", "030E1300" + std::string("00000000") + "00C2010000000000" + "080101"},
      {u"Uart", u"DEFAULT,DEFAULT,D,D", "030E1300" + std::string("00000000") + "00C2010000000000" + "080000"},
      {u"Uart", u"9600,7,Odd,1.5", "030E1300" + std::string("00000000") + "8025000000000000" + "070302"},
      {u"Uart", u"0x1C200,8,Even,2", "030E1300" + std::string("00000000") + "00C2010000000000" + "080203"},
      {u"Uart", u"19200,8,M,3", "030E1300" + std::string("00000000") + "004B000000000000" + "080403"},
      {u"Uart", u"19200,8,S,x", "030E1300" + std::string("00000000") + "004B000000000000" + "080500"},
      {u"Uart", u"19200,0x107,x,1.50", "030E1300" + std::string("00000000") + "004B000000000000" + "070001"},
      {u"Uart", u"18446744073709551615,8,2,1", "030E1300" + std::string("00000000") + "FFFFFFFFFFFFFFFF" + "080201"},
      // Zero fields mean the default, which the text names and reads back as the default's value.
      {u"Uart", u"", "030E1300" + std::string(30, '0'), false},
  };
}

std::vector<WriterCase> VendorWriterCases() {
  return {
      // Hardware and media vendor nodes have no short forms.
      {"01041400" + PcAnsi, false, true, u"VenHw(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"},
      {"01041400" + PcAnsi, false, false, u"VenHw(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"},
      {"04031600" + FlowControl + "01FF", true, true, u"VenMedia(37499A9D-542F-4C89-A026-35DA142094E4,01FF)"},
      {"030A1700" + Other + "0A0B0C", false, true, u"VenMsg(12345678-9ABC-DEF0-0123-456789ABCDEF,0A0B0C)"},
      // Each short form with AllowShortcuts, and the generic form without.
      {"030A1400" + PcAnsi, false, true, u"VenPcAnsi()"},
      {"030A1400" + PcAnsi, false, false, u"VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)"},
      {"030A1400" + Vt100, true, true, u"VenVt100()"},
      {"030A1400" + Vt100, true, false, u"VenMsg(DFA66065-B419-11D3-9A2D-0090273FC14D)"},
      {"030A1400" + Vt100Plus, false, true, u"VenVt100Plus()"},
      {"030A1400" + Vt100Plus, false, false, u"VenMsg(7BAEC70B-57E0-4C76-8E87-2F9E28088343)"},
      {"030A1400" + Utf8, false, true, u"VenUtf8()"},
      {"030A1400" + Utf8, false, false, u"VenMsg(AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88)"},
      {"030A1400" + DebugPort, false, true, u"DebugPort()"},
      {"030A1400" + DebugPort, false, false, u"VenMsg(EBA4E8D2-3858-41EC-A281-2647BA9660D0)"},
      {"030A1800" + FlowControl + "01000000", false, true, u"UartFlowCtrl(Hardware)"},
      {"030A1800" + FlowControl + "01000000", false, false, u"VenMsg(37499A9D-542F-4C89-A026-35DA142094E4,01000000)"},
      {SasNode, false, true, u"SAS(0x5000000000000001,0x0,0x0,SAS,Internal,Direct,0,0x0)"},
      {SasNode, false, false,
       u"VenMsg(D487DDB4-008B-11D9-AFDC-001083FFCA4D,000000000100000000000050000000000000000001000000)"},
      // A short form shows its fields only: vendor data beyond them is left out.
      {"030A1500" + PcAnsi + "FF", false, true, u"VenPcAnsi()"},
      {"030A2D00" + Sas + "04000000" + "0100000000000000" + "0200000000000000" + "0300" + "0500" + "EE", false, true,
       u"SAS(0x1,0x2,0x5,0x3,0,0,0,0x4)"},
      // Flow control shows the map's low two bits; both set has no word and is written generically.
      {"030A1800" + FlowControl + "FEFFFFFF", false, true, u"UartFlowCtrl(XonXoff)"},
      {"030A1800" + FlowControl + "00000000", false, true, u"UartFlowCtrl(None)"},
      {"030A1800" + FlowControl + "03000000", false, true, u"VenMsg(37499A9D-542F-4C89-A026-35DA142094E4,03000000)"},
      {"030A1800" + FlowControl + "FFFFFFFF", false, true, u"VenMsg(37499A9D-542F-4C89-A026-35DA142094E4,FFFFFFFF)"},
      // SAS topology forms inside the SAS text.
      {"030A2C00" + Sas + "00000000" + "0100000000000000" + "0000000000000000" + "0000" + "0000", false, true,
       u"SAS(0x1,0x0,0x0,NoTopology,0,0,0,0x0)"},
      {"030A2C00" + Sas + "FFFFFFFF" + "FFFFFFFFFFFFFFFF" + "0100000000000000" + "7202" + "FFFF", false, true,
       u"SAS(0xFFFFFFFFFFFFFFFF,0x1,0xFFFF,SATA,External,Expanded,0x3,0xFFFFFFFF)"},
      // UART: zero fields are the defaults; values without a letter or text show as x.
      {"030E1300" + std::string("00000000") + "00C2010000000000" + "080101", false, false, u"Uart(115200,8,N,1)"},
      {"030E1300" + std::string(30, '0'), false, false, u"Uart(DEFAULT,DEFAULT,D,D)", false},
      {"030E1300" + std::string("00000000") + "8025000000000000" + "070302", true, true, u"Uart(9600,7,O,1.5)"},
      {"030E1300" + std::string("00000000") + "8025000000000000" + "080403", false, false, u"Uart(9600,8,M,2)"},
      {"030E1300" + std::string("00000000") + "8025000000000000" + "080500", false, false, u"Uart(9600,8,S,D)"},
      {"030E1300" + std::string("00000000") + "8025000000000000" + "080207", false, false, u"Uart(9600,8,E,x)", false},
      {"030E1300" + std::string("00000000") + "8025000000000000" + "080901", false, false, u"Uart(9600,8,x,1)", false},
      // A rate of 2^63 or more stays unsigned.
      {"030E1300" + std::string("00000000") + "FFFFFFFFFFFFFFFF" + "FF0101", false, false,
       u"Uart(18446744073709551615,255,N,1)"},
  };
}
