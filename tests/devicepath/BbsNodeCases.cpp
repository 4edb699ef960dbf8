// Reader and writer cases of the BBS nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> BbsReaderCases() {
  return {
      {u"BBS", u"HD,Boot disk,0x1", "0501120002000100426F6F74206469736B00"},
      // Device-type words match whole and with exact case; anything else is read as a number.
      {u"BBS", u"hd,x", "05010A00000000007800"},
      {u"BBS", u"0x80,Hard,0", "05010D00800000004861726400"},
      {u"BBS", u"2,Disk,0", "05010D00020000004469736B00"},
      {u"BBS", u"Network", "050109000600000000"},
      {u"BBS", u"Floppy,a,0x10001", "05010A00010001006100"},
      {u"BBS", u"CDROM,,2", "050109000300020000"},
      {u"BBS", u"PCMCIA", "050109000400000000"},
      {u"BBS", u"USB", "050109000500000000"},
      {u"BBS", u"USBX,d", "05010A00000000006400"},
      // Values keep their low 16 bits; each character its low byte.
      {u"BBS", u"0x10006,\u00E9,0x1FFFF", "05010A000600FFFFE900"},
  };
}

std::vector<WriterCase> BbsWriterCases() {
  return {
      {"05011200 0200 0100 426F6F74206469736B00", false, false, u"BBS(HD,Boot disk,0x1)"},
      {"05011200 0200 0100 426F6F74206469736B00", true, false, u"BBS(HD,Boot disk)"},
      {"05010A00 0000 0000 7800", false, true, u"BBS(0x0,x,0x0)"},
      {"05010D00 8000 0000 4861726400", false, false, u"BBS(0x80,Hard,0x0)"},
      {"05010900 0600 0000 00", false, false, u"BBS(Network,,0x0)"},
      {"05010900 0100 FFFF 00", false, false, u"BBS(Floppy,,0xFFFF)"},
      {"05010900 0700 0000 00", true, true, u"BBS(0x7,)"},
      // The description ends at its NUL, wherever that lies inside the node.
      {"05010C00 0500 0000 6B00FFFF", false, false, u"BBS(USB,k,0x0)"},
  };
}
