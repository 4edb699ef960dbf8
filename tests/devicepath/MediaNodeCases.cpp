// Reader and writer cases of the media nodes.
#include "NodeTextCases.h"

namespace {

// Node bytes of the GUIDs below (first three fields little-endian).
constexpr char GptPartition[] = "8C7B0E1F130D9A4C9F546A4E1F2B3C4D";    // 1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D
constexpr char VirtualDisk[] = "5A53AB77FC454B625560F7B281D1F96E";     // 77AB535A-45FC-624B-5560-F7B281D1F96E
constexpr char VirtualCd[] = "30BD5A3D7541CE876D64D2ADE523C4BB";       // 3D5ABD30-4175-87CE-6D64-D2ADE523C4BB
constexpr char PersistentDisk[] = "C902EA5C074DD369269F4496FBE096F9";  // 5CEA02C9-4D07-69D3-269F-4496FBE096F9
constexpr char PersistentCd[] = "88810108CD4248BB100F5387D53DED3D";    // 08018188-42CD-BB48-100F-5387D53DED3D
constexpr char Zero16[] = "00000000000000000000000000000000";

// A hard-drive node: partition 1 from 0x800 for 0x32000 sectors, with the given signature and the two
// type bytes (MBRType, SignatureType).
std::string HardDrive(const std::string &Signature, const std::string &Types, const std::string &Number = "01000000") {
  return "04012A00" + Number + "0008000000000000" + "0020030000000000" + Signature + Types;
}

// A RAM disk from 0x100000000 to 0x1FFFFFFFF, instance 1: both addresses need all 64 bits and the first
// stands at offset 4.
std::string RamDisk(const std::string &Type, const std::string &Instance = "0100") {
  return "04092600"
         "0000000001000000"
         "FFFFFFFF01000000" +
         Type + Instance;
}

}  // namespace

std::vector<ReaderCase> MediaReaderCases() {
  return {
      // Hard drive: "MBR" and "GPT" set both type bytes; any other word is a number and leaves the
      // signature zero without reading it, the lower-case "mbr" included.
      {u"HD", u"1,MBR,0x12345678,0x800,0x32000", HardDrive("78563412000000000000000000000000", "0101")},
      {u"HD", u"1,GPT,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D,0x800,0x32000", HardDrive(GptPartition, "0202")},
      {u"HD", u"1,mbr,0x12345678,0x800,0x32000", HardDrive(Zero16, "0000")},
      {u"HD", u"1,0x103,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D,0x800,0x32000", HardDrive(Zero16, "0003")},
      // Fields keep their low bits; a GUID that does not scan stays zero; missing parameters read as 0.
      {u"HD", u"0x100000002,MBR,0x1AABBCCDD,0x800,0x32000",
       HardDrive("DDCCBBAA000000000000000000000000", "0101", "02000000")},
      {u"HD", u"1,GPT,1F0E7B8C-0D13-4C9A-9F54,0x800,0x32000", HardDrive(Zero16, "0202")},
      {u"HD", u"",
       "04012A00"
       "00000000"
       "0000000000000000"
       "0000000000000000" +
           std::string(Zero16) + "0000"},
      {u"CDROM", u"0x100000001,0x800,0xFFFFFFFFFFFFFFFF",
       "04021800"
       "01000000"
       "0008000000000000"
       "FFFFFFFFFFFFFFFF"},
      // The GUID nodes.
      {u"Media", u"1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D", "04051400" + std::string(GptPartition)},
      {u"Fv", u"1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D", "04071400" + std::string(GptPartition)},
      {u"FvFile", u"1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D", "04061400" + std::string(GptPartition)},
      {u"FvFile", u"1F0E7B8C", "04061400" + std::string(Zero16)},
      {u"Offset", u"0x1234,0xFFFFFFFFFFFFFFFF",
       "04081800"
       "00000000"
       "3412000000000000"
       "FFFFFFFFFFFFFFFF"},
      // RAM disk: the general form reads its type GUID, the short forms fix it and ignore a fourth
      // parameter; Instance keeps 16 bits.
      {u"RamDisk", u"0x100000000,0x1FFFFFFFF,1,77AB535A-45FC-624B-5560-F7B281D1F96E", RamDisk(VirtualDisk)},
      {u"RamDisk", u"0x100000000,0x1FFFFFFFF,0x10002,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D",
       RamDisk(GptPartition, "0200")},
      {u"RamDisk", u"0x100000000,0x1FFFFFFFF,1,zero", RamDisk(Zero16)},
      {u"VirtualDisk", u"0x100000000,0x1FFFFFFFF,1", RamDisk(VirtualDisk)},
      {u"VirtualCD", u"0x100000000,0x1FFFFFFFF,1,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D", RamDisk(VirtualCd)},
      {u"PersistentVirtualDisk", u"0x100000000,0x1FFFFFFFF,1", RamDisk(PersistentDisk)},
      {u"PersistentVirtualCD", u"0x100000000,0x1FFFFFFFF,1", RamDisk(PersistentCd)},
  };
}

std::vector<WriterCase> MediaWriterCases() {
  return {
      // Hard drive: one form whatever the flags; an MBR signature always has 8 digits; the partition
      // number is unsigned.
      {HardDrive("01000000000000000000000000000000", "0101"), false, false, u"HD(1,MBR,0x00000001,0x800,0x32000)"},
      {HardDrive(GptPartition, "0202"), true, true, u"HD(1,GPT,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D,0x800,0x32000)"},
      {HardDrive(GptPartition, "0000"), false, false, u"HD(1,0,0,0x800,0x32000)"},
      {HardDrive(Zero16, "00FF", "FFFFFFFF"), false, false, u"HD(4294967295,255,0,0x800,0x32000)"},
      // CD-ROM: display-only keeps the boot entry alone.
      {"04021800"
       "07000000"
       "0008000000000000"
       "0010000000000000",
       false, false, u"CDROM(0x7,0x800,0x1000)"},
      {"04021800"
       "07000000"
       "0008000000000000"
       "0010000000000000",
       true, false, u"CDROM(0x7)"},
      // File path: the name alone, up to its NUL or the node's end; an odd last byte is no character.
      {"04043000"
       "5C004500460049005C0042004F004F0054005C0042004F004F0054005800360034002E004500460049000000",
       false, false, u"\\EFI\\BOOT\\BOOTX64.EFI"},
      {"04040800"
       "41004200",
       false, false, u"AB"},
      {"04040C00"
       "41000000"
       "42000000",
       false, false, u"A"},
      {"04040700"
       "410042",
       true, true, u"A"},
      {"04040400", false, false, u"", false},
      {"04051400" + std::string(GptPartition), false, false, u"Media(1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D)"},
      {"04071400" + std::string(GptPartition), false, false, u"Fv(1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D)"},
      {"04061400" + std::string(GptPartition), false, false, u"FvFile(1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D)"},
      {"04081800"
       "00000000"
       "0000000001000000"
       "FFFFFFFFFFFFFFFF",
       false, false, u"Offset(0x100000000,0xFFFFFFFFFFFFFFFF)"},
      // RAM disk: a known type takes its short form whatever the flags; any other keeps the GUID.
      {RamDisk(VirtualDisk), false, false, u"VirtualDisk(0x100000000,0x1FFFFFFFF,1)"},
      {RamDisk(VirtualCd, "FFFF"), false, true, u"VirtualCD(0x100000000,0x1FFFFFFFF,65535)"},
      {RamDisk(PersistentDisk), true, false, u"PersistentVirtualDisk(0x100000000,0x1FFFFFFFF,1)"},
      {RamDisk(PersistentCd), true, true, u"PersistentVirtualCD(0x100000000,0x1FFFFFFFF,1)"},
      {RamDisk(GptPartition), true, true, u"RamDisk(0x100000000,0x1FFFFFFFF,1,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D)"},
  };
}
