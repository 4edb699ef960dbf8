// Reader and writer cases of the hardware nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> HardwareReaderCases() {
  return {
      // The text names the device first, the node holds the function first.
      {u"Pci", u"0x1F,0x2", "01010600021F"},
      {u"Pci", u"31,2", "01010600021F"},
      // Numbers keep their low bits; a missing parameter reads as 0.
      {u"Pci", u"0x1FF,0", "0101060000FF"},
      {u"Pci", u"5", "010106000005"},
      {u"Pci", u"", "010106000000"},
      {u"PcCard", u"0x103", "0102050003"},
      {u"MemoryMapped", u"11,0xFED00000,0xFED003FF", "010318000B0000000000D0FE00000000FF03D0FE00000000"},
      {u"MemoryMapped", u"0x100000001,0x123456789ABCDEF0,18446744073709551615",
       "0103180001000000F0DEBC9A78563412FFFFFFFFFFFFFFFF"},
      {u"Ctrl", u"", "0105080000000000"},
      {u"Ctrl", u"0x1FFFFFFFE", "01050800FEFFFFFF"},
      // The base address is hexadecimal with or without "0x"; it sits unaligned at offset 5.
      {u"BMC", u"1,CA2", "01060D0001A20C000000000000"},
      {u"BMC", u"1,0xCA2", "01060D0001A20C000000000000"},
      {u"BMC", u"1,10", "01060D00011000000000000000"},
      {u"BMC", u"0x102,FEDCBA9876543210", "01060D00021032547698BADCFE"},
      // Text that is not a number reads as 0.
      {u"BMC", u"kcs,port", "01060D00000000000000000000"},
  };
}

std::vector<WriterCase> HardwareWriterCases() {
  return {
      // One form each, whatever the flags.
      {"01010600 02 1F", false, false, u"Pci(0x1F,0x2)"},
      {"01010600 02 1F", true, true, u"Pci(0x1F,0x2)"},
      {"01020500 FF", false, false, u"PcCard(0xFF)"},
      {"01031800 0B000000 0000D0FE00000000 FF03D0FE00000000", false, false, u"MemoryMapped(0xB,0xFED00000,0xFED003FF)"},
      {"01031800 FFFFFFFF 0000000000000000 FFFFFFFFFFFFFFFF", true, false,
       u"MemoryMapped(0xFFFFFFFF,0x0,0xFFFFFFFFFFFFFFFF)"},
      {"01050800 00000000", false, false, u"Ctrl(0x0)"},
      {"01050800 FFFFFFFF", false, true, u"Ctrl(0xFFFFFFFF)"},
      {"01060D00 01 A20C000000000000", false, false, u"BMC(0x1,0xCA2)"},
      {"01060D00 FF FFFFFFFFFFFFFFFF", true, true, u"BMC(0xFF,0xFFFFFFFFFFFFFFFF)"},
  };
}
