// Reader and writer cases of the messaging network nodes.
#include "NodeTextCases.h"

namespace {

const std::string Zeros4 = "00000000";
const std::string Zeros12 = "000000000000000000000000";
const std::string Zeros16 = "00000000000000000000000000000000";
const std::string FullIpv4 =  // IPv4(192.168.0.1,TCP,Static,192.168.0.2,192.168.0.254,255.255.255.0)
    "030C1B00"
    "C0A80002"
    "C0A80001"
    "00000000"
    "0600"
    "01"
    "C0A800FE"
    "FFFFFF00";
const std::string Fe80One = "FE800000000000000000000000000001";

}  // namespace

std::vector<ReaderCase> NetworkReaderCases() {
  return {
      // Interface type 0 or 1: 12 digits into 6 bytes; any other type needs all 64 digits, and a shorter
      // address leaves the 32 bytes zero.
      {u"MAC", u"001122334455,0x1", "030B2500001122334455" + std::string(52, '0') + "01"},
      {u"MAC", u"001122334455,6", "030B2500" + std::string(64, '0') + "06"},
      {u"MAC", u"00112233445,0x101", "030B2500" + std::string(64, '0') + "01"},
      // IPv4: remote, protocol, Static/DHCP, local, then gateway and mask only as a pair.
      {u"IPv4", u"192.168.0.1,TCP,Static,192.168.0.2,192.168.0.254,255.255.255.0", FullIpv4},
      {u"IPv4", u"192.168.0.1", "030C1B00" + Zeros4 + "C0A80001" + "000000000000" + "00" + Zeros4 + Zeros4},
      {u"IPv4", u"10.0.0.1,UDP,static,10.0.0.2,10.0.0.254,",
       "030C1B00"
       "0A0000020A000001"
       "000000001100"
       "00" +
           Zeros4 + Zeros4},
      // Protocol words are whole and case-sensitive; other text is a number. A bad address stays zero.
      {u"IPv4", u"1.2.3.4,udp,DHCP,1.2.3.256",
       "030C1B00" + Zeros4 + "01020304" + "000000000000" + "00" + Zeros4 + Zeros4},
      {u"IPv4", u"1.2.3.4,0x11", "030C1B00" + Zeros4 + "01020304" + "000000001100" + "00" + Zeros4 + Zeros4},
      // IPv6 origins: only the exact words give 0 and 1; the prefix length and gateway come as a pair.
      {u"IPv6", u"::1,TCP,Static,fe80::1,64,fe80::fffe",
       "030D3C00" + Fe80One + "00000000000000000000000000000001" + "000000000600" + "0040" +
           "FE80000000000000000000000000FFFE"},
      {u"IPv6", u"::1,UDP,StatelessAutoConfigure,,64",
       "030D3C00" + Zeros16 + "00000000000000000000000000000001" + "000000001100" + "0100" + Zeros16},
      {u"IPv6", u"::1,6,statelessAutoConfigure",
       "030D3C00" + Zeros16 + Zeros12 + "00000001" + "000000000600" + "0200" + Zeros16},
      {u"IPv6", u"", "030D3C00" + Zeros16 + Zeros16 + "000000000000" + "0200" + Zeros16},
      // iSCSI: the name and its zero byte size the node; the LUN is stored most significant byte first.
      {u"iSCSI", u"disk0,1,0,None,None,None,TCP",
       "03131800"
       "0000"
       "0008"
       "0000000000000000"
       "0100"
       "6469736B3000"},
      {u"iSCSI", u"t,0x1,1,CRC32C,CRC32C,CHAP_BI,UDP",
       "03131400"
       "0100"
       "0A00"
       "0000000000000001"
       "0100"
       "7400"},
      {u"iSCSI", u"t,0x10002,0x0102030405060708,crc32c,None,CHAP_UNI,",
       "03131400"
       "0000"
       "0010"
       "0102030405060708"
       "0200"
       "7400"},
      {u"iSCSI", u"", "03131300" + std::string(30, '0')},
      {u"Vlan", u"100", "031406006400"},
      {u"Vlan", u"0x10001", "031406000100"},
      // DNS: one family for the list, from its first '.' or ':'; an entry that does not scan stays zero.
      {u"Dns", u"10.0.0.1,10.0.0.2",
       "031F250000"
       "0A000001" +
           Zeros12 + "0A000002" + Zeros12},
      {u"Dns", u"10.0.0.1,",
       "031F150000"
       "0A000001" +
           Zeros12},
      {u"Dns", u",", "031F150000" + Zeros16},
      {u"Dns", u"fe80::1,10.0.0.1", "031F250001" + Fe80One + Zeros16},
      {u"Dns", u"10.0.0.1,fe80::1",
       "031F250000"
       "0A000001" +
           Zeros12 + Zeros16},
      // URI: cut at its first comma; each character keeps its low byte.
      {u"Uri", u"http://boot.example/x.efi", "03181D00687474703A2F2F626F6F742E6578616D706C652F782E656669"},
      {u"Uri", u"a/b,c", "03180700612F62"},
      {u"Uri", u"", "03180400"},
      {u"Uri", u"\u0141(x)", "0318080041287829"},
  };
}

std::vector<WriterCase> NetworkWriterCases() {
  return {
      {"030B2500000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F06", false, false,
       u"MAC(000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F,0x6)"},
      // DisplayOnly leaves all but the remote address out; the Length decides whether gateway and mask
      // are written, so the shorter layout and any other Length end after the local address.
      {FullIpv4, true, false, u"IPv4(192.168.0.1)"},
      {"030C1300"
       "0A000002"
       "0A000001"
       "00000000"
       "1100"
       "00",
       false, false, u"IPv4(10.0.0.1,UDP,DHCP,10.0.0.2)", false},
      {"030C1C00" + FullIpv4.substr(8) + "AA", false, false, u"IPv4(192.168.0.1,TCP,Static,192.168.0.2)", false},
      {"030C1B00" + Zeros4 + "01020304" + "000000002F00" + "07" + Zeros4 + Zeros4, false, true,
       u"IPv4(1.2.3.4,0x2F,Static,0.0.0.0,0.0.0.0,0.0.0.0)"},
      {"030D3C00" + Fe80One + Fe80One + "000000000600" + "0780" + Fe80One, true, false,
       u"IPv6(FE80:0000:0000:0000:0000:0000:0000:0001)"},
      {"030D3C00" + Fe80One + Fe80One + "000000000600" + "0780" + Fe80One, false, false,
       u"IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,TCP,StatefulAutoConfigure,"
       u"FE80:0000:0000:0000:0000:0000:0000:0001,0x80,FE80:0000:0000:0000:0000:0000:0000:0001)"},
      {"030D2B00" + Zeros16 + Fe80One + "000000001100" + "01", false, false,
       u"IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,UDP,StatelessAutoConfigure,"
       u"0000:0000:0000:0000:0000:0000:0000:0000)",
       false},
      // Authentication "None" wins over CHAP_UNI; a protocol other than 0 is reserved.
      {"03131800"
       "0000"
       "0008"
       "0000000000000000"
       "0100"
       "6469736B3000",
       false, false, u"iSCSI(disk0,0x1,0x0000000000000000,None,None,None,TCP)"},
      {"03131400"
       "0200"
       "1A18"
       "FF00000000000001"
       "FFFF"
       "7800",
       false, false, u"iSCSI(x,0xFFFF,0xFF00000000000001,CRC32C,CRC32C,None,reserved)"},
      {"03140600FFFF", false, false, u"Vlan(65535)"},
      {"031F250001" + Fe80One + "00000000000000000000000000000001", false, false,
       u"Dns(FE80:0000:0000:0000:0000:0000:0000:0001,0000:0000:0000:0000:0000:0000:0000:0001)"},
      {"03180500E9", false, false, u"Uri(\u00E9)"},
  };
}
