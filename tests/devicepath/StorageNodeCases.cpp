// Reader and writer cases of the messaging storage and bus nodes.
#include "NodeTextCases.h"

// Byte order differs by node, so a new row must follow its own kind. Fibre stores
// 0x0102030405060708 low byte first, as 0807060504030201, while FibreEx and the two SasEx
// addresses store it high byte first. NVMe groups fill the identifier from its last byte
// backwards: 1-0x2-abc-4 ends in 04BC0201, with abc cut to its low byte. In a GUID the first three
// fields are low byte first and the rest keeps the order of the text.
std::vector<ReaderCase> StorageReaderCases() {
  // Empty parameters do not all read as 0: the second one of Sata gives FFFF when empty, but 0000
  // for a written 0. SasEx takes its third number before the topology, yet the node holds the
  // topology first: 0x1234,0x3 ends in 03003412. With SATA,External,Expanded,3 the word is 0x0272,
  // whose high byte is the bay less one, stored as 7202.
  return {
      {u"Ata", u"Secondary,Slave,0x3", "0301080001010300"},
      // The short form's one number is PrimarySecondary: it does not read back to the same node.
      {u"Ata", u"0x3", "0301080003000000", false},
      {u"Ata", u"secondary,Master,0", "0301080000000000"},      // words are case-sensitive; else a number
      {u"Ata", u"2,0,0", "0301080002000000", false},            // written as Primary
      {u"Ata", u"Primary, Slave,0x10005", "0301080000000500"},  // " Slave" is no word: 0; Lun keeps 16 bits
      {u"Scsi", u"1,0x12345", "0302080001004523"},
      {u"Fibre", u"0x0102030405060708,2", "030318000000000008070605040302010200000000000000"},
      {u"FibreEx", u"0x0102030405060708,0", "031518000000000001020304050607080000000000000000"},
      {u"FibreEx", u"16,0xA0B", "031518000000000000000000000000100000000000000A0B"},
      {u"I1394", u"12",
       "0304100000000000"
       "1200000000000000"},  // always hexadecimal
      {u"I1394", u"0xabcdef",
       "0304100000000000"
       "EFCDAB0000000000"},
      {u"I2O", u"0x12345678", "0306080078563412"},
      {u"Infiniband", u"0,not-a-guid,1,2,3",
       "0309300000000000"
       "00000000000000000000000000000000"
       "010000000000000002000000000000000300000000000000"},
      {u"Infiniband", u"0x1,12345678-9ABC-DEF0-1234-56789ABCDEF0,0x10,0x20,0x30",
       "0309300001000000"
       "78563412BC9AF0DE123456789ABCDEF0"
       "100000000000000020000000000000003000000000000000"},
      {u"Unit", u"0x1FF", "03110500FF"},
      {u"Sata", u"1,,2", "03120A000100FFFF0200"},
      {u"Sata", u"1,0,2", "03120A00010000000200"},
      {u"Sata", u"", "03120A000000FFFF0000"},
      {u"SasEx", u"0x5000000000000001,0,0,SATA,External,Expanded,3",
       "0316180050000000000000010000000000000000"
       "72020000"},
      {u"SasEx", u"0x5000000000000001,0,0,SATA,External,Expanded,0",
       "0316180050000000000000010000000000000000"
       "71000000"},
      {u"SasEx", u"0x5000000000000001,0,0,SATA,External,Expanded",
       "0316180050000000000000010000000000000000"
       "71000000"},
      {u"SasEx", u"1,0,0,NoTopology,x,y,z",
       "0316180000000000000000010000000000000000"
       "00000000"},
      {u"SasEx", u"1,0x20,0x1234,0x3",
       "0316180000000000000000010000000000000020"
       "03003412"},
      {u"NVMe", u"0x1,00-11-22-33-44-55-66-77", "03171000010000007766554433221100"},
      {u"NVMe", u"1,0011223344556677", "03171000010000000000000000000077"},  // one group: its low byte
      {u"NVMe", u"2,1-0x2-abc-4", "03171000020000000000000004BC0201"},       // missing groups are 0
      {u"UFS", u"1", "031906000100"},
      {u"SD", u"0x105", "031A050005"},
      {u"eMMC", u"3", "031D050003"},
  };
}

// ReadsBack compares texts here, not node bytes. The Ata node with 02 and 05 is written as
// Primary,Master and would be read as zeros, but those zeros give the same text, so the flag stays
// true. The display-only Ata text shows just the Lun, which the reader's short form would store as
// PrimarySecondary, so that row is false.
std::vector<WriterCase> StorageWriterCases() {
  // Digit counts are part of the expected text: Fibre drops leading zeros (0x102030405060708),
  // FibreEx and the SasEx addresses pad to sixteen digits, and I1394 pads but has no 0x. A
  // topology without words, such as 0x3, is still followed by 0,0,0, so SasEx keeps seven
  // parameters.
  return {
      {"0301080001010300", false, false, u"Ata(Secondary,Slave,0x3)"},
      {"0301080001010300", true, false, u"Ata(0x3)", false},
      {"0301080002050100", false, false, u"Ata(Primary,Master,0x1)"},
      {"0302080001004523", false, false, u"Scsi(0x1,0x2345)"},
      {"030318000000000008070605040302010200000000000000", false, false, u"Fibre(0x102030405060708,0x2)"},
      {"031518000000000001020304050607080000000000000000", false, false,
       u"FibreEx(0x0102030405060708,0x0000000000000000)"},
      {"03041000000000001200000000000000", false, false, u"I1394(0000000000000012)"},
      {"0306080078563412", false, false, u"I2O(0x12345678)"},
      {"0309300001000000"
       "78563412BC9AF0DE123456789ABCDEF0"
       "100000000000000020000000000000003000000000000000",
       false, false, u"Infiniband(0x1,12345678-9ABC-DEF0-1234-56789ABCDEF0,0x10,0x20,0x30)"},
      {"03110500FF", false, false, u"Unit(0xFF)"},
      {"03120A000100FFFF0200", false, false, u"Sata(0x1,0xFFFF,0x2)"},
      {"0316180050000000000000010000000000000000"
       "72020000",
       false, false, u"SasEx(0x5000000000000001,0x0000000000000000,0x0,SATA,External,Expanded,0x3)"},
      {"0316180050000000000000010000000000000000"
       "71000000",
       false, false, u"SasEx(0x5000000000000001,0x0000000000000000,0x0,SATA,External,Expanded,0)"},
      {"0316180000000000000000010000000000000000"
       "00000000",
       false, false, u"SasEx(0x0000000000000001,0x0000000000000000,0x0,NoTopology,0,0,0)"},
      {"0316180000000000000000010000000000000020"
       "03003412",
       false, false, u"SasEx(0x0000000000000001,0x0000000000000020,0x1234,0x3,0,0,0)"},
      {"03171000010000007766554433221100", false, false, u"NVMe(0x1,00-11-22-33-44-55-66-77)"},
      {"031710000100000010FFEEDDCCBBAA00", false, false, u"NVMe(0x1,00-AA-BB-CC-DD-EE-FF-10)"},
      {"031906000100", false, false, u"UFS(0x1,0x0)"},
      {"031A050005", false, false, u"SD(0x5)"},
      {"031D050003", false, false, u"eMMC(0x3)"},
  };
}
