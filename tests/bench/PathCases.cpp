// Whole paths: DevicePathFromText and DevicePathToText over every path of tests/corpus/BootPaths.txt,
// against converters a C programmer would write by hand with the C library, on the same footing: UTF-16
// text on both sides (the baselines widen what snprintf prints and narrow what strtoull and inet_pton
// read, and that work is counted), one formatted write per field (hex data and names are copied by a loop,
// not printed a byte at a time), and both sides allocating from the same malloc pool. Both baselines are
// checked to give exactly the corpus's text and bytes before anything is timed.
#include <arpa/inet.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchCases.h"
#include "BootPathCorpus.h"
#include "Convert.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "HexText.h"

namespace {

// One corpus path in both of its forms. Each direction takes one form as its input, and MakeInputs
// uses the other as the expected result.
struct PathInput {
  std::string Name;
  std::u16string Text;
  std::vector<uint8_t> Bytes;
};
// Filled once by MakeInputs. The index i of each case function below is a position in this vector.
std::vector<PathInput> Paths;
// Must be set before any library case runs: the library calls take it as an argument, and its
// BootServices frees the buffers they return.
DEVICE_PATH_TABLES Tables;

// ---- the C library's to-text: snprintf for the numbers of each node, widened into a growing UTF-16 text

struct WideText {
  // Null until the first Room call. Whoever receives the finished text frees it with free.
  char16_t *Data = nullptr;
  // Both count char16_t units, not bytes, and Length leaves out the closing NUL.
  size_t Length = 0, Capacity = 0;
};

// Room for More units and a NUL.
char16_t *Room(WideText &T, size_t More) {
  if (T.Length + More + 1 > T.Capacity) {
    // Doubling keeps the number of reallocations small. From empty, a request for 200 units needs
    // 201 with the NUL, so 128 is doubled once to 256.
    size_t Capacity = T.Capacity == 0 ? 128 : T.Capacity;
    while (Capacity < T.Length + More + 1) Capacity *= 2;
    // realloc with a null pointer acts as malloc, so the first allocation needs no branch of its
    // own.
    T.Data = static_cast<char16_t *>(realloc(T.Data, Capacity * sizeof(char16_t)));
    if (T.Data == nullptr) abort();
    T.Capacity = Capacity;
  }
  return T.Data + T.Length;
}

// Going through unsigned char keeps bytes from 0x80 up as 0x0080 to 0x00FF. A signed char would be
// sign-extended to 0xFF80 and above.
void Widen(WideText &T, const char *Text, size_t n) {
  char16_t *To = Room(T, n);
  for (size_t i = 0; i < n; ++i) To[i] = static_cast<unsigned char>(Text[i]);
  T.Length += n;
}

// The attribute makes the compiler check the arguments against the format: the format is parameter
// 2 and its arguments start at 3.
[[gnu::format(printf, 2, 3)]] void Print(WideText &T, const char *Format, ...) {
  char Scratch[256];
  va_list Arguments;
  va_start(Arguments, Format);
  // vsnprintf returns the length the full text needs even when it had to cut it, so n both detects
  // a short buffer and gives the size for the second try.
  const int n = vsnprintf(Scratch, sizeof Scratch, Format, Arguments);
  va_end(Arguments);
  if (n < 0) abort();
  // The comparison is strict because the NUL takes a byte too: 255 characters fit in Scratch, 256
  // do not.
  if (static_cast<size_t>(n) < sizeof Scratch) return Widen(T, Scratch, static_cast<size_t>(n));
  // A long piece (a URI, a target name): once more into a block of its size.
  char *Long = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
  if (Long == nullptr) abort();
  // The first vsnprintf has used up the argument list, so it must be started again before a second
  // pass.
  va_start(Arguments, Format);
  vsnprintf(Long, static_cast<size_t>(n) + 1, Format, Arguments);
  va_end(Arguments);
  Widen(T, Long, static_cast<size_t>(n));
  free(Long);
}

void Put(WideText &T, const char *Word) { Widen(T, Word, strlen(Word)); }

// Reads little-endian one byte at a time, so p needs no alignment. That matters because nodes
// follow each other without padding and some have odd lengths, such as 37 bytes for MAC. Bytes 34
// 12 give 0x1234.
uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The upper half is widened before the shift; left as an int, a value of 0x8000 or more would be
// shifted into the sign bit.
uint32_t U32(const uint8_t *p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
uint64_t U64(const uint8_t *p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }
// The first byte becomes the most significant, so the printed digits follow the order of the bytes
// in the node.
uint64_t BigEndian64(const uint8_t *p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

// UTF-16 units from the node up to a NUL or Count units.
void CopyUnits(WideText &T, const uint8_t *p, size_t Count) {
  // Reserves for the longest case, while Length grows only by the units copied before a NUL.
  char16_t *To = Room(T, Count);
  size_t i = 0;
  // The bound is tested before the unit is read, so a name without a NUL stops at the end of its
  // node.
  for (; i < Count && U16(p + 2 * i) != 0; ++i) To[i] = U16(p + 2 * i);
  T.Length += i;
}

// Two digits per byte, high half first: 0xA5 becomes "A5". With n of 0 nothing is added, which
// lets callers pass an empty data part.
void PutHex(WideText &T, const uint8_t *p, size_t n) {
  static const char Digits[] = "0123456789ABCDEF";
  char16_t *To = Room(T, 2 * n);
  for (size_t i = 0; i < n; ++i) To[2 * i] = Digits[p[i] >> 4], To[2 * i + 1] = Digits[p[i] & 15];
  T.Length += 2 * n;
}

// The first three groups are little-endian numbers and the last eight bytes are printed as they
// lie. The bytes of kVt100 therefore print as DFA66065-B419-11D3-9A2D-0090273FC14D.
#define GUID_FORMAT "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
// Expands to the eleven arguments GUID_FORMAT expects and evaluates g once for each, so g must
// have no side effects.
#define GUID_FIELDS(g) \
  U32(g), U16((g) + 4), U16((g) + 6), (g)[8], (g)[9], (g)[10], (g)[11], (g)[12], (g)[13], (g)[14], (g)[15]

// This and the GUIDs below are kept in the byte order of a node, so they can be compared with
// memcmp and copied with memcpy without conversion.
const uint8_t kVt100[16] = {0x65, 0x60, 0xa6, 0xdf, 0x19, 0xb4, 0xd3, 0x11,
                            0x9a, 0x2d, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d};
const uint8_t kVt100Plus[16] = {0x0b, 0xc7, 0xae, 0x7b, 0xe0, 0x57, 0x76, 0x4c,
                                0x8e, 0x87, 0x2f, 0x9e, 0x28, 0x08, 0x83, 0x43};
const uint8_t kPcAnsi[16] = {0x53, 0x47, 0xc1, 0xe0, 0xbe, 0xf9, 0xd2, 0x11,
                             0x9a, 0x0c, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d};
const uint8_t kUtf8[16] = {0xd6, 0xa0, 0x15, 0xad, 0xec, 0x8b, 0xcf, 0x4a,
                           0xa0, 0x73, 0xd0, 0x1d, 0xe7, 0x7e, 0x2d, 0x88};
const uint8_t kFlowControl[16] = {0x9d, 0x9a, 0x49, 0x37, 0x2f, 0x54, 0x89, 0x4c,
                                  0xa0, 0x26, 0x35, 0xda, 0x14, 0x20, 0x94, 0xe4};
// The RAM disk kinds with a keyword of their own, in the order of kRamDiskWords.
const uint8_t kRamDisks[4][16] = {
    {0x5a, 0x53, 0xab, 0x77, 0xfc, 0x45, 0x4b, 0x62, 0x55, 0x60, 0xf7, 0xb2, 0x81, 0xd1, 0xf9, 0x6e},
    {0x30, 0xbd, 0x5a, 0x3d, 0x75, 0x41, 0xce, 0x87, 0x6d, 0x64, 0xd2, 0xad, 0xe5, 0x23, 0xc4, 0xbb},
    {0xc9, 0x02, 0xea, 0x5c, 0x07, 0x4d, 0xd3, 0x69, 0x26, 0x9f, 0x44, 0x96, 0xfb, 0xe0, 0x96, 0xf9},
    {0x88, 0x81, 0x01, 0x08, 0xcd, 0x42, 0x48, 0xbb, 0x10, 0x0f, 0x53, 0x87, 0xd5, 0x3d, 0xed, 0x3d}};
// Entry i names the GUID kRamDisks[i]. Both directions rely on the two lists staying in step.
const char *const kRamDiskWords[] = {"VirtualDisk", "VirtualCD", "PersistentVirtualDisk", "PersistentVirtualCD"};
// The position of a word is the byte stored in the node, so reordering the list would change the
// encoding: "E" stands for 2. The stop bits below work the same way, with "1.5" as 2.
const char *const kParity[] = {"D", "N", "E", "O", "M", "S"};
const char *const kStopBits[] = {"D", "1", "1.5", "2"};
const char *const kOrigins[] = {"Static", "StatelessAutoConfigure", "StatefulAutoConfigure"};
// The empty first entry makes each position equal to the device type, 1 to 6. Searches start at 1
// so that an empty argument does not match it.
const char *const kBbsWords[] = {"", "Floppy", "HD", "CDROM", "PCMCIA", "USB", "Network"};

void PrintIpv4(WideText &T, const uint8_t *a) { Print(T, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]); }
// Writes all eight groups with four digits and never shortens a run of zeros to "::".
void PrintIpv6(WideText &T, const uint8_t *a) {
  Print(T, "%04X:%04X:%04X:%04X:%04X:%04X:%04X:%04X", a[0] << 8 | a[1], a[2] << 8 | a[3], a[4] << 8 | a[5],
        a[6] << 8 | a[7], a[8] << 8 | a[9], a[10] << 8 | a[11], a[12] << 8 | a[13], a[14] << 8 | a[15]);
}
// Returns either a literal or the caller's Number, so Number must live until the result is
// printed. Its 8 bytes hold the longest case, "0xFFFF" with its NUL.
const char *Protocol(uint16_t Protocol, char *Number) {
  if (Protocol == 6) return "TCP";
  if (Protocol == 17) return "UDP";
  snprintf(Number, 8, "0x%X", Protocol);
  return Number;
}

void PrintSasTopology(WideText &T, uint16_t Topology) {
  // Bits 0x70 and the high byte are left out of this test, so a value with only those set also
  // prints as NoTopology.
  if ((Topology & 0x8F) == 0) return Put(T, "NoTopology,0,0,0");
  // Forms the words cannot express are printed as a raw number. After this line the low four bits
  // can only be 1 or 2.
  if ((Topology & 0x0F) > 2 || (Topology & 0x80) != 0) return Print(T, "0x%X,0,0,0", Topology);
  Print(T, "%s,%s,%s,", Topology & 0x10 ? "SATA" : "SAS", Topology & 0x20 ? "External" : "Internal",
        Topology & 0x40 ? "Expanded" : "Direct");
  // A low part of 1 means that no bay number is stored, which the text shows as 0.
  if ((Topology & 0x0F) == 1) return Put(T, "0");
  // The high byte holds the bay less one. For 0x0332 the whole text is SATA,External,Direct,0x4.
  Print(T, "0x%X", (Topology >> 8) + 1);
}

// Offsets count from the start of the node, whose first four bytes are type, subtype and a 16-bit
// length. Fixed fields are read without looking at Length, so the node must be complete for its
// kind.
void PrintNode(WideText &T, const uint8_t *n, size_t Length) {
  char Number[8];
  // Type goes in the high byte and subtype in the low one, so case 0x0312 is type 3, subtype 0x12.
  switch (n[0] << 8 | n[1]) {
    case 0x0101:
      // The text gives byte 5 before byte 4; ReadNode swaps them back.
      return Print(T, "Pci(0x%X,0x%X)", n[5], n[4]);
    case 0x0103:
      return Print(T, "MemoryMapped(0x%X,0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), U64(n + 8), U64(n + 16));
    case 0x0105:
      return Print(T, "Ctrl(0x%X)", U32(n + 4));
    case 0x0201: {
      const uint32_t Hid = U32(n + 4);
      const char *Name = Hid == 0x0A0341D0   ? "PciRoot"
                         : Hid == 0x0A0841D0 ? "PcieRoot"
                         : Hid == 0x030141D0 ? "Keyboard"
                         : Hid == 0x050141D0 ? "Serial"
                                             : nullptr;
      // Only the upper half of the id is printed, as in 0x0A0341D0, whose upper half is 0A03. The
      // PNP prefix takes the place of the lower half.
      if (Name == nullptr) return Print(T, "Acpi(PNP%04X,0x%X)", Hid >> 16, U32(n + 8));
      return Print(T, "%s(0x%X)", Name, U32(n + 8));
    }
    case 0x0203:
      Print(T, "AcpiAdr(0x%X", U32(n + 4));
      // The first value is already printed, so this loop adds further ones while four whole bytes
      // remain. A 12-byte node yields two values in all.
      for (size_t At = 8; At + 4 <= Length; At += 4) Print(T, ",0x%X", U32(n + At));
      return Put(T, ")");
    case 0x0301:
      return Print(T, "Ata(%s,%s,0x%X)", n[4] == 1 ? "Secondary" : "Primary", n[5] == 1 ? "Slave" : "Master",
                   U16(n + 6));
    case 0x0302:
      return Print(T, "Scsi(0x%X,0x%X)", U16(n + 4), U16(n + 6));
    case 0x0305:
      return Print(T, "USB(0x%X,0x%X)", n[4], n[5]);
    case 0x030F:
      // The class byte is implied by the keyword here and below, so the text omits it and
      // AddUsbClass has to put it back.
      if (n[8] == 3) return Print(T, "UsbHID(0x%X,0x%X,0x%X,0x%X)", U16(n + 4), U16(n + 6), n[9], n[10]);
      if (n[8] == 8) return Print(T, "UsbMassStorage(0x%X,0x%X,0x%X,0x%X)", U16(n + 4), U16(n + 6), n[9], n[10]);
      return Print(T, "UsbClass(0x%X,0x%X,0x%X,0x%X,0x%X)", U16(n + 4), U16(n + 6), n[8], n[9], n[10]);
    case 0x0310:
      Print(T, "UsbWwid(0x%X,0x%X,0x%X,\"", U16(n + 6), U16(n + 8), U16(n + 4));
      // The serial number has no length field of its own. It takes what remains after the 10 fixed
      // bytes, two bytes to a unit.
      CopyUnits(T, n + 10, (Length - 10) / 2);
      return Put(T, "\")");
    case 0x0311:
      return Print(T, "Unit(0x%X)", n[4]);
    case 0x0312:
      return Print(T, "Sata(0x%X,0x%X,0x%X)", U16(n + 4), U16(n + 6), U16(n + 8));
    case 0x0316:
      Print(T, "SasEx(0x%016" PRIX64 ",0x%016" PRIX64 ",0x%X,", BigEndian64(n + 4), BigEndian64(n + 12), U16(n + 22));
      // The topology lies before the 16-bit field at byte 22 but comes after it in the text, hence
      // the separate step.
      PrintSasTopology(T, U16(n + 20));
      return Put(T, ")");
    case 0x0317:
      // The eight bytes are printed from the last to the first, and ReadNode fills them in the
      // same backward order.
      return Print(T, "NVMe(0x%X,%02X-%02X-%02X-%02X-%02X-%02X-%02X-%02X)", U32(n + 4), n[15], n[14], n[13], n[12],
                   n[11], n[10], n[9], n[8]);
    case 0x031A:
      return Print(T, "SD(0x%X)", n[4]);
    case 0x031D:
      return Print(T, "eMMC(0x%X)", n[4]);
    case 0x030B:
      Put(T, "MAC(");
      // The address field is always 32 bytes wide. For interface types 0 and 1 only the first 6
      // are printed, otherwise the whole field.
      PutHex(T, n + 4, n[36] <= 1 ? 6 : 32);
      return Print(T, ",0x%X)", n[36]);
    case 0x030C:
      Put(T, "IPv4(");
      // The text starts with the address at byte 8, and the one at byte 4 comes later. Bytes 12 to
      // 15 have no place in the text, so reading it back leaves them zero.
      PrintIpv4(T, n + 8);
      Print(T, ",%s,%s,", Protocol(U16(n + 16), Number), n[18] ? "Static" : "DHCP");
      PrintIpv4(T, n + 4);
      Put(T, ",");
      PrintIpv4(T, n + 19);
      Put(T, ",");
      PrintIpv4(T, n + 23);
      return Put(T, ")");
    case 0x030D:
      Put(T, "IPv6(");
      PrintIpv6(T, n + 20);
      Print(T, ",%s,%s,", Protocol(U16(n + 40), Number), kOrigins[n[42] < 2 ? n[42] : 2]);
      PrintIpv6(T, n + 4);
      Print(T, ",0x%X,", n[43]);
      PrintIpv6(T, n + 44);
      return Put(T, ")");
    case 0x0313:
      // The name is printed with %s and so must end in a NUL inside the node. ReadNode allows one
      // byte for it.
      Print(T, "iSCSI(%s,0x%X,0x", reinterpret_cast<const char *>(n + 18), U16(n + 16));
      PutHex(T, n + 8, 8);
      return Print(T, ",%s,%s,%s,%s)", U16(n + 6) & 0x0002 ? "CRC32C" : "None", U16(n + 6) & 0x0008 ? "CRC32C" : "None",
                   U16(n + 6) & 0x0800   ? "None"
                   : U16(n + 6) & 0x1000 ? "CHAP_UNI"
                                         : "CHAP_BI",
                   U16(n + 4) == 0 ? "TCP" : "reserved");
    case 0x0314:
      return Print(T, "Vlan(%d)", U16(n + 4));
    case 0x031F:
      Put(T, "Dns(");
      // Byte 4 tells IPv6 from IPv4, and each address takes a 16-byte slot in either case. With a
      // Length of 37 the loop visits 5 and 21, so two addresses are printed.
      for (size_t At = 5; At < Length; At += 16) {
        if (At != 5) Put(T, ",");
        n[4] ? PrintIpv6(T, n + At) : PrintIpv4(T, n + At);
      }
      return Put(T, ")");
    case 0x0318:
      // The URI has no NUL in the node, so the precision sets where it ends.
      return Print(T, "Uri(%.*s)", static_cast<int>(Length - 4), reinterpret_cast<const char *>(n + 4));
    case 0x030E:
      return Print(T, "Uart(%" PRIu64 ",%d,%s,%s)", U64(n + 8), n[16], kParity[n[17]], kStopBits[n[18]]);
    case 0x030A:
      if (memcmp(n + 4, kVt100, 16) == 0) return Put(T, "VenVt100()");
      if (memcmp(n + 4, kVt100Plus, 16) == 0) return Put(T, "VenVt100Plus()");
      if (memcmp(n + 4, kPcAnsi, 16) == 0) return Put(T, "VenPcAnsi()");
      if (memcmp(n + 4, kUtf8, 16) == 0) return Put(T, "VenUtf8()");
      if (memcmp(n + 4, kFlowControl, 16) == 0) {
        // Only the two lowest bits are looked at, and a value of 3 prints as None like 0.
        const uint32_t Flow = U32(n + 20) & 3;
        return Print(T, "UartFlowCtrl(%s)", Flow == 1 ? "Hardware" : Flow == 2 ? "XonXoff" : "None");
      }
      [[fallthrough]];
    case 0x0104:
      // Shared by hardware vendor nodes and by messaging ones whose GUID has no keyword above; the
      // type byte picks the name.
      Print(T, "%s(" GUID_FORMAT, n[0] == 1 ? "VenHw" : "VenMsg", GUID_FIELDS(n + 4));
      if (Length > 20) Put(T, ",");
      PutHex(T, n + 20, Length - 20);
      return Put(T, ")");
    case 0x0401:
      // Byte 41 tells how to read the signature at byte 24: as a whole GUID for 2, otherwise as a
      // 32-bit number.
      if (n[41] == 2)
        return Print(T, "HD(%u,GPT," GUID_FORMAT ",0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), GUID_FIELDS(n + 24),
                     U64(n + 8), U64(n + 16));
      return Print(T, "HD(%u,MBR,0x%08X,0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), U32(n + 24), U64(n + 8),
                   U64(n + 16));
    case 0x0402:
      return Print(T, "CDROM(0x%X,0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), U64(n + 8), U64(n + 16));
    case 0x0404:
      // A file path is written bare, without keyword or parentheses, and LibcFromText recognises
      // it by that.
      return CopyUnits(T, n + 4, (Length - 4) / 2);
    case 0x0406:
      return Print(T, "FvFile(" GUID_FORMAT ")", GUID_FIELDS(n + 4));
    case 0x0407:
      return Print(T, "Fv(" GUID_FORMAT ")", GUID_FIELDS(n + 4));
    case 0x0409:
      for (int i = 0; i < 4; ++i)
        if (memcmp(n + 20, kRamDisks[i], 16) == 0)
          return Print(T, "%s(0x%" PRIX64 ",0x%" PRIX64 ",%d)", kRamDiskWords[i], U64(n + 4), U64(n + 12), U16(n + 36));
      return Print(T, "RamDisk(0x%" PRIX64 ",0x%" PRIX64 ",%d," GUID_FORMAT ")", U64(n + 4), U64(n + 12), U16(n + 36),
                   GUID_FIELDS(n + 20));
    case 0x0501: {
      const uint16_t Type = U16(n + 4);
      const char *Description = reinterpret_cast<const char *>(n + 8);
      if (Type >= 1 && Type <= 6) return Print(T, "BBS(%s,%s,0x%X)", kBbsWords[Type], Description, U16(n + 6));
      return Print(T, "BBS(0x%X,%s,0x%X)", Type, Description, U16(n + 6));
    }
    default:
      // Keeps every byte of a node with no case above. A node of 03 20 06 00 AB CD becomes
      // Path(3,32,ABCD).
      Print(T, "Path(%d,%d", n[0], n[1]);
      if (Length > 4) Put(T, ",");
      PutHex(T, n + 4, Length - 4);
      return Put(T, ")");
  }
}

// The text of a whole path; the caller frees Data.
WideText LibcToText(const uint8_t *Path, size_t Size) {
  WideText T;
  *Room(T, 0) = 0;
  // True at the start of the path and after each ',', so that no '/' is written before the first
  // node of an instance.
  bool First = true;
  // At least the four header bytes must remain before a node is read.
  for (size_t At = 0; At + 4 <= Size;) {
    const uint8_t *n = Path + At;
    // This length is also the step to the next node, so it must count the header and cannot be 0.
    const size_t Length = U16(n + 2);
    if (n[0] == 0x7F) {
      // Subtype 0xFF ends the whole path. Any other subtype of 0x7F only ends one instance, and
      // another follows the comma.
      if (n[1] == 0xFF) break;
      Put(T, ",");
      First = true;
    } else {
      if (!First) Put(T, "/");
      PrintNode(T, n, Length);
      First = false;
    }
    At += Length;
  }
  // Room always keeps one unit spare, and the call at the top allocates even for an empty path, so
  // this write has a place.
  T.Data[T.Length] = 0;
  return T;
}

// ---- the C library's from-text: the UTF-16 text narrowed, split, and read with strtoull and inet_pton

struct ByteBuffer {
  uint8_t *Data = nullptr;
  size_t Length = 0, Capacity = 0;
};

// Length includes the four header bytes and must fit the 16-bit field. The returned pointer is
// good only until the next NewNode, since realloc may move the buffer.
uint8_t *NewNode(ByteBuffer &B, uint8_t Type, uint8_t SubType, size_t Length) {
  if (B.Length + Length > B.Capacity) {
    size_t Capacity = B.Capacity == 0 ? 128 : B.Capacity;
    while (Capacity < B.Length + Length) Capacity *= 2;
    B.Data = static_cast<uint8_t *>(realloc(B.Data, Capacity));
    if (B.Data == nullptr) abort();
    B.Capacity = Capacity;
  }
  uint8_t *n = B.Data + B.Length;
  // Callers depend on the zeros: they supply the closing NULs of names, the unused part of address
  // fields and the bytes that no argument sets.
  memset(n, 0, Length);
  n[0] = Type;
  n[1] = SubType;
  n[2] = static_cast<uint8_t>(Length);
  n[3] = static_cast<uint8_t>(Length >> 8);
  B.Length += Length;
  return n;
}

// The Put functions take 64 bits and drop what does not fit, so the result of Number can be passed
// in directly.
void Put16(uint8_t *p, uint64_t v) { p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8); }
void Put32(uint8_t *p, uint64_t v) { Put16(p, v), Put16(p + 2, v >> 16); }
void Put64(uint8_t *p, uint64_t v) { Put32(p, v), Put32(p + 4, v >> 32); }
void PutBigEndian64(uint8_t *p, uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Base 0 lets the prefix choose: "0x1F" is 31 and "010" is octal 8. Text without a number gives 0.
uint64_t Number(const char *Text) { return strtoull(Text, nullptr, 0); }
// For the fields printed with %u or %d, where a leading zero must not switch to octal.
uint64_t Decimal(const char *Text) { return strtoull(Text, nullptr, 10); }

// Hex digit pairs to bytes in text order, sixteen digits per strtoull.
void ReadHexBytes(const char *Text, size_t Digits, uint8_t *To) {
  for (size_t At = 0; At < Digits; At += 16) {
    char Chunk[17];
    const size_t n = Digits - At < 16 ? Digits - At : 16;
    // The copy gives strtoull a NUL to stop at; in the text itself it would run on into the digits
    // of the next chunk.
    memcpy(Chunk, Text + At, n);
    Chunk[n] = 0;
    const uint64_t Value = strtoull(Chunk, nullptr, 16);
    // Takes bytes from the top of the value down. For the 12 digits 0090273FC14D the first shift
    // is 40 and gives 00, the next is 32 and gives 90.
    for (size_t i = 0; i < n / 2; ++i) *To++ = static_cast<uint8_t>(Value >> (8 * (n / 2 - 1 - i)));
  }
}

// The three numeric groups by strtoul, the last two as bytes.
void ReadGuid(const char *Text, uint8_t *g) {
  char *End;
  // strtoul leaves End on the '-' after each group, so End + 1 is where the next one starts.
  Put32(g, strtoul(Text, &End, 16));
  Put16(g + 4, strtoul(End + 1, &End, 16));
  Put16(g + 6, strtoul(End + 1, &End, 16));
  ReadHexBytes(End + 1, 4, g + 8);
  // End still stands on the dash before the fourth group. Skipping that dash, four digits and
  // another dash makes 6.
  ReadHexBytes(End + 6, 12, g + 10);
}

// An IPv4 address fills only 4 bytes, so in a 16-byte Dns slot the other 12 keep the zeros from
// NewNode.
void ReadAddress(const char *Text, bool Ipv6, uint8_t *To) { inet_pton(Ipv6 ? AF_INET6 : AF_INET, Text, To); }

uint16_t ReadProtocol(const char *Text) {
  if (strcmp(Text, "TCP") == 0) return 6;
  if (strcmp(Text, "UDP") == 0) return 17;
  return static_cast<uint16_t>(Number(Text));
}

void AddAcpi(ByteBuffer &B, uint32_t Hid, const char *Uid) {
  uint8_t *n = NewNode(B, 2, 1, 12);
  Put32(n + 4, Hid);
  Put32(n + 8, Number(Uid));
}

void AddVendor(ByteBuffer &B, uint8_t Type, const uint8_t *Guid, const char *Data) {
  const size_t Digits = Data == nullptr ? 0 : strlen(Data);
  // Every two digits make one byte after the 20 fixed ones: "ABCD" gives a node of 22 bytes.
  uint8_t *n = NewNode(B, Type, Type == 1 ? 4 : 10, 20 + Digits / 2);
  memcpy(n + 4, Guid, 16);
  ReadHexBytes(Data, Digits, n + 20);
}

uint16_t ReadSasTopology(char **Args) {
  const bool Sata = strcmp(Args[0], "SATA") == 0;
  if (strcmp(Args[0], "NoTopology") == 0) return 0;
  // Both early returns come before Args[1] to Args[3] are used, so those may be null for
  // NoTopology and for a plain number.
  if (!Sata && strcmp(Args[0], "SAS") != 0) return static_cast<uint16_t>(Number(Args[0]));
  const uint16_t Bay = static_cast<uint16_t>(Number(Args[3]));
  // The inverse of PrintSasTopology: bay 4 becomes 0x0302, while bay 0 sets the low part to 1 and
  // leaves the high byte empty.
  uint16_t Topology = Bay == 0 ? 0x0001 : static_cast<uint16_t>((Bay - 1) << 8 | 0x0002);
  if (Sata) Topology |= 0x10;
  if (strcmp(Args[1], "External") == 0) Topology |= 0x20;
  if (strcmp(Args[2], "Expanded") == 0) Topology |= 0x40;
  return Topology;
}

void AddUsbClass(ByteBuffer &B, uint8_t Class, char **Args) {
  uint8_t *n = NewNode(B, 3, 0x0F, 11);
  Put16(n + 4, Number(Args[0]));
  Put16(n + 6, Number(Args[1]));
  n[8] = Class;
  n[9] = static_cast<uint8_t>(Number(Args[2]));
  n[10] = static_cast<uint8_t>(Number(Args[3]));
}

// One node: Keyword and its arguments, each a NUL-ended text.
void ReadNode(ByteBuffer &B, const char *Keyword, char **Args, int Count) {
  uint8_t *n;
  if (strcmp(Keyword, "PciRoot") == 0) return AddAcpi(B, 0x0A0341D0, Args[0]);
  if (strcmp(Keyword, "PcieRoot") == 0) return AddAcpi(B, 0x0A0841D0, Args[0]);
  if (strcmp(Keyword, "Serial") == 0) return AddAcpi(B, 0x050141D0, Args[0]);
  if (strcmp(Keyword, "Keyboard") == 0) return AddAcpi(B, 0x030141D0, Args[0]);
  if (strcmp(Keyword, "UsbHID") == 0) return AddUsbClass(B, 3, Args);
  if (strcmp(Keyword, "UsbMassStorage") == 0) return AddUsbClass(B, 8, Args);
  if (strcmp(Keyword, "Pci") == 0) {
    n = NewNode(B, 1, 1, 6);
    n[5] = static_cast<uint8_t>(Number(Args[0]));
    n[4] = static_cast<uint8_t>(Number(Args[1]));
  } else if (strcmp(Keyword, "Sata") == 0) {
    n = NewNode(B, 3, 0x12, 10);
    for (int i = 0; i < 3; ++i) Put16(n + 4 + 2 * i, Number(Args[i]));
  } else if (strcmp(Keyword, "NVMe") == 0) {
    n = NewNode(B, 3, 0x17, 16);
    Put32(n + 4, Number(Args[0]));
    char *p = Args[1];
    // strtoull moves p past each pair, and the second step skips the dash if there is one. The
    // first pair lands in byte 15, the last in byte 8.
    for (int i = 7; i >= 0; --i) n[8 + i] = static_cast<uint8_t>(strtoull(p, &p, 16)), p += *p == '-';
  } else if (strcmp(Keyword, "HD") == 0) {
    n = NewNode(B, 4, 1, 42);
    // Printed with %u, so read as decimal; the start and size below carry a 0x prefix.
    Put32(n + 4, Decimal(Args[0]));
    Put64(n + 8, Number(Args[3]));
    Put64(n + 16, Number(Args[4]));
    if (strcmp(Args[1], "GPT") == 0) {
      ReadGuid(Args[2], n + 24);
      n[40] = 2, n[41] = 2;
    } else {
      Put32(n + 24, Number(Args[2]));
      n[40] = 1, n[41] = 1;
    }
  } else if (strcmp(Keyword, "CDROM") == 0) {
    n = NewNode(B, 4, 2, 24);
    Put32(n + 4, Number(Args[0]));
    Put64(n + 8, Number(Args[1]));
    Put64(n + 16, Number(Args[2]));
  } else if (strcmp(Keyword, "USB") == 0) {
    n = NewNode(B, 3, 5, 6);
    n[4] = static_cast<uint8_t>(Number(Args[0]));
    n[5] = static_cast<uint8_t>(Number(Args[1]));
  } else if (strcmp(Keyword, "Unit") == 0 || strcmp(Keyword, "SD") == 0 || strcmp(Keyword, "eMMC") == 0) {
    // The first letter is enough to tell these three keywords apart.
    n = NewNode(B, 3, Keyword[0] == 'U' ? 0x11 : Keyword[0] == 'S' ? 0x1A : 0x1D, 5);
    n[4] = static_cast<uint8_t>(Number(Args[0]));
  } else if (strcmp(Keyword, "Ctrl") == 0) {
    n = NewNode(B, 1, 5, 8);
    Put32(n + 4, Number(Args[0]));
  } else if (strcmp(Keyword, "Ata") == 0) {
    n = NewNode(B, 3, 1, 8);
    n[4] = strcmp(Args[0], "Secondary") == 0;
    n[5] = strcmp(Args[1], "Slave") == 0;
    Put16(n + 6, Number(Args[2]));
  } else if (strcmp(Keyword, "Scsi") == 0) {
    n = NewNode(B, 3, 2, 8);
    Put16(n + 4, Number(Args[0]));
    Put16(n + 6, Number(Args[1]));
  } else if (strcmp(Keyword, "SasEx") == 0) {
    n = NewNode(B, 3, 0x16, 24);
    PutBigEndian64(n + 4, Number(Args[0]));
    PutBigEndian64(n + 12, Number(Args[1]));
    Put16(n + 22, Number(Args[2]));
    Put16(n + 20, ReadSasTopology(Args + 3));
  } else if (strcmp(Keyword, "UsbWwid") == 0) {
    char *Serial = Args[3];
    size_t Units = strlen(Serial);
    // Quotes are removed only as a pair. The length test keeps a lone quote from counting as both
    // ends, and "" leaves a serial of no units.
    if (Units >= 2 && Serial[0] == '"' && Serial[Units - 1] == '"') ++Serial, Units -= 2;
    n = NewNode(B, 3, 0x10, 10 + 2 * Units);
    Put16(n + 4, Number(Args[2]));
    Put16(n + 6, Number(Args[0]));
    Put16(n + 8, Number(Args[1]));
    // No NUL is stored after the serial; its end is known from the node's length alone.
    for (size_t i = 0; i < Units; ++i) Put16(n + 10 + 2 * i, static_cast<uint8_t>(Serial[i]));
  } else if (strcmp(Keyword, "MAC") == 0) {
    n = NewNode(B, 3, 0x0B, 37);
    ReadHexBytes(Args[0], strlen(Args[0]), n + 4);
    n[36] = static_cast<uint8_t>(Number(Args[1]));
  } else if (strcmp(Keyword, "IPv4") == 0) {
    n = NewNode(B, 3, 0x0C, 27);
    ReadAddress(Args[0], false, n + 8);
    Put16(n + 16, ReadProtocol(Args[1]));
    n[18] = strcmp(Args[2], "Static") == 0;
    ReadAddress(Args[3], false, n + 4);
    ReadAddress(Args[4], false, n + 19);
    ReadAddress(Args[5], false, n + 23);
  } else if (strcmp(Keyword, "IPv6") == 0) {
    n = NewNode(B, 3, 0x0D, 60);
    ReadAddress(Args[0], true, n + 20);
    Put16(n + 40, ReadProtocol(Args[1]));
    // An unknown word leaves the byte at zero, which is the value of Static.
    for (uint8_t i = 0; i < 3; ++i)
      if (strcmp(Args[2], kOrigins[i]) == 0) n[42] = i;
    ReadAddress(Args[3], true, n + 4);
    n[43] = static_cast<uint8_t>(Number(Args[4]));
    ReadAddress(Args[5], true, n + 44);
  } else if (strcmp(Keyword, "iSCSI") == 0) {
    const size_t Name = strlen(Args[0]);
    // The name starts at byte 18, and the extra byte stays zero as its NUL.
    n = NewNode(B, 3, 0x13, 19 + Name);
    memcpy(n + 18, Args[0], Name);
    Put16(n + 16, Number(Args[1]));
    PutBigEndian64(n + 8, Number(Args[2]));
    // CHAP_BI sets no bit, matching PrintNode, which prints it when neither login bit is set.
    uint16_t Login = 0;
    if (strcmp(Args[3], "CRC32C") == 0) Login |= 0x0002;
    if (strcmp(Args[4], "CRC32C") == 0) Login |= 0x0008;
    if (strcmp(Args[5], "None") == 0) Login |= 0x0800;
    if (strcmp(Args[5], "CHAP_UNI") == 0) Login |= 0x1000;
    Put16(n + 6, Login);
    Put16(n + 4, Args[6][0] == 0 || strcmp(Args[6], "TCP") == 0 ? 0 : 1);
  } else if (strcmp(Keyword, "Vlan") == 0) {
    n = NewNode(B, 3, 0x14, 6);
    Put16(n + 4, Decimal(Args[0]));
  } else if (strcmp(Keyword, "Dns") == 0) {
    // The first address decides the family for the whole list, since the node has a single flag
    // for all of them.
    const bool Ipv6 = strchr(Args[0], ':') != nullptr;
    n = NewNode(B, 3, 0x1F, 5 + 16 * static_cast<size_t>(Count));
    n[4] = Ipv6;
    for (int i = 0; i < Count; ++i) ReadAddress(Args[i], Ipv6, n + 5 + 16 * i);
  } else if (strcmp(Keyword, "Uri") == 0) {
    const size_t Length = strlen(Args[0]);
    n = NewNode(B, 3, 0x18, 4 + Length);
    memcpy(n + 4, Args[0], Length);
  } else if (strcmp(Keyword, "Uart") == 0) {
    n = NewNode(B, 3, 0x0E, 19);
    Put64(n + 8, Decimal(Args[0]));
    n[16] = static_cast<uint8_t>(Decimal(Args[1]));
    for (uint8_t i = 0; i < 6; ++i)
      if (strcmp(Args[2], kParity[i]) == 0) n[17] = i;
    for (uint8_t i = 0; i < 4; ++i)
      if (strcmp(Args[3], kStopBits[i]) == 0) n[18] = i;
  } else if (strcmp(Keyword, "UartFlowCtrl") == 0) {
    n = NewNode(B, 3, 0x0A, 24);
    memcpy(n + 4, kFlowControl, 16);
    Put32(n + 20, strcmp(Args[0], "Hardware") == 0 ? 1 : strcmp(Args[0], "XonXoff") == 0 ? 2 : 0);
  } else if (strcmp(Keyword, "VenVt100") == 0) {
    AddVendor(B, 3, kVt100, nullptr);
  } else if (strcmp(Keyword, "VenVt100Plus") == 0) {
    AddVendor(B, 3, kVt100Plus, nullptr);
  } else if (strcmp(Keyword, "VenPcAnsi") == 0) {
    AddVendor(B, 3, kPcAnsi, nullptr);
  } else if (strcmp(Keyword, "VenUtf8") == 0) {
    AddVendor(B, 3, kUtf8, nullptr);
  } else if (strcmp(Keyword, "VenMsg") == 0 || strcmp(Keyword, "VenHw") == 0) {
    uint8_t Guid[16];
    ReadGuid(Args[0], Guid);
    // The fourth letter separates VenHw from VenMsg, and without a second argument the node
    // carries no data.
    AddVendor(B, Keyword[3] == 'H' ? 1 : 3, Guid, Count > 1 ? Args[1] : nullptr);
  } else if (strcmp(Keyword, "AcpiAdr") == 0) {
    n = NewNode(B, 2, 3, 4 + 4 * static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) Put32(n + 4 + 4 * i, Number(Args[i]));
  } else if (strcmp(Keyword, "MemoryMapped") == 0) {
    n = NewNode(B, 1, 3, 24);
    Put32(n + 4, Number(Args[0]));
    Put64(n + 8, Number(Args[1]));
    Put64(n + 16, Number(Args[2]));
  } else if (strcmp(Keyword, "Fv") == 0 || strcmp(Keyword, "FvFile") == 0) {
    // In "Fv" the third character is the closing NUL, in "FvFile" it is 'F'.
    n = NewNode(B, 4, Keyword[2] == 0 ? 7 : 6, 20);
    ReadGuid(Args[0], n + 4);
  } else if (strcmp(Keyword, "BBS") == 0) {
    const size_t Description = strlen(Args[1]);
    // Eight fixed bytes, the description and a NUL left by the zero fill.
    n = NewNode(B, 5, 1, 9 + Description);
    uint16_t Type = 0;
    for (uint16_t i = 1; i <= 6; ++i)
      if (strcmp(Args[0], kBbsWords[i]) == 0) Type = i;
    // Type 0 means that no word matched, so the argument is taken as a number, the form PrintNode
    // uses outside 1 to 6.
    Put16(n + 4, Type != 0 ? Type : Number(Args[0]));
    Put16(n + 6, Number(Args[2]));
    memcpy(n + 8, Args[1], Description);
  } else {
    // A keyword that matches none of these either adds no node at all.
    for (int i = 0; i < 4; ++i) {
      if (strcmp(Keyword, kRamDiskWords[i]) != 0) continue;
      n = NewNode(B, 4, 9, 38);
      Put64(n + 4, Number(Args[0]));
      Put64(n + 12, Number(Args[1]));
      memcpy(n + 20, kRamDisks[i], 16);
      Put16(n + 36, Number(Args[2]));
    }
  }
}

// The bytes of a whole path; the caller frees Data. Work holds the text narrowed to 8 bits (the corpus is
// ASCII), which is then cut in place.
ByteBuffer LibcFromText(const char16_t *Text, char *Work) {
  size_t Units = 0;
  // Work must hold the whole text and its NUL; MakeInputs sizes it for the longest one.
  for (; Text[Units] != 0; ++Units) Work[Units] = static_cast<char>(Text[Units]);
  Work[Units] = 0;
  ByteBuffer B;
  char *p = Work;
  while (*p != 0) {
    // A node runs to the next '/' or ',' outside parentheses; without parentheses it is a file path.
    char *Start = p;
    char *Open = nullptr;
    int Depth = 0;
    // In PciRoot(0x0)/Pci(0x1F,0x2) the '/' splits because Depth is 0 there, while the comma is
    // passed over at Depth 1.
    for (; *p != 0 && (Depth > 0 || (*p != '/' && *p != ',')); ++p) {
      if (*p == '(' && Depth++ == 0 && Open == nullptr) Open = p;
      if (*p == ')') --Depth;
    }
    // Saved before the NUL overwrites it, because a ',' still has to add a node once this one is
    // read.
    const char Separator = *p;
    if (*p != 0) *p++ = 0;
    if (Open == nullptr) {
      const size_t Length = strlen(Start);
      // Two bytes per character plus a zero unit at the end: "ab" makes a node of 10 bytes.
      uint8_t *n = NewNode(B, 4, 4, 4 + 2 * (Length + 1));
      for (size_t i = 0; i < Length; ++i) n[4 + 2 * i] = static_cast<uint8_t>(Start[i]);
    } else {
      *Open = 0;
      // Unused entries stay null. ReadNode mostly picks arguments by fixed position, so the text
      // must supply those its keyword needs.
      char *Args[8] = {};
      int Count = 0;
      char *a = Open + 1;
      *strrchr(a, ')') = 0;
      // Empty parentheses, as in VenUtf8(), leave Count at 0 rather than giving one empty
      // argument.
      if (*a != 0)
        for (;;) {
          Args[Count++] = a;
          char *Comma = strchr(a, ',');
          // Once the eighth slot is filled the splitting stops, and that argument keeps the rest
          // of the text.
          if (Comma == nullptr || Count == 8) break;
          *Comma = 0;
          a = Comma + 1;
        }
      ReadNode(B, Start, Args, Count);
    }
    // A comma outside parentheses ends an instance but not the path, so reading goes on after this
    // node.
    if (Separator == ',') NewNode(B, 0x7F, 1, 4);
  }
  // Written for empty text as well, so the result always holds at least these 4 bytes.
  NewNode(B, 0x7F, 0xFF, 4);
  return B;
}

// ---- the cases

std::vector<char> Work;

void ToTextOurs(size_t i) {
  CHAR16 *Text = nullptr;
  const PathInput &P = Paths[i];
  // The same two flags as in the check in MakeInputs, so the timed call produces the text that was
  // compared.
  Keep(DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(P.Bytes.data()), P.Bytes.size(), FALSE, TRUE,
                        &Tables, &Text));
  Keep(Text);
  // Freeing is part of the timed work here, as it is in the baseline.
  Tables.BootServices->FreePool(Text);
}
void ToTextLibc(size_t i) {
  WideText T = LibcToText(Paths[i].Bytes.data(), Paths[i].Bytes.size());
  Keep(T.Data);
  free(T.Data);
}
void FromTextOurs(size_t i) {
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  Keep(DevicePathFromText(reinterpret_cast<const CHAR16 *>(Paths[i].Text.c_str()), &Tables, &Path, &Size));
  Keep(Path);
  Tables.BootServices->FreePool(Path);
}
void FromTextLibc(size_t i) {
  // Every call narrows the text afresh, since parsing cuts up Work. The buffer is shared, so two
  // calls must not run at once.
  ByteBuffer B = LibcFromText(Paths[i].Text.c_str(), Work.data());
  Keep(B.Data);
  free(B.Data);
}

// Stops the whole program, so no timings are taken once a converter has given a wrong result.
void Check(bool Same, const std::string &What, const std::string &Name, const std::string &Got) {
  if (Same) return;
  fprintf(stderr, "bench: %s of %s differs from the corpus: %s\n", What.c_str(), Name.c_str(), Got.c_str());
  abort();
}

void MakeInputs() {
  Tables = DEVICE_PATH_TABLES{KeywordReaderTable, NodeWriterTable, NodeLengthTable, DriverBootServices};
  size_t Longest = 0;
  for (const BootPathEntry &Entry : ReadBootPathCorpus(PCIHOOK_BOOT_PATH_CORPUS)) {
    // Entries that carry an error have no pair of text and bytes to compare, so they are left out.
    if (!Entry.Error.empty()) continue;
    Paths.push_back({Entry.Name, Utf16(Entry.Text), FromHex(Entry.Bytes)});
    Longest = std::max(Longest, Paths.back().Text.size());
  }
  Check(!Paths.empty(), "corpus", PCIHOOK_BOOT_PATH_CORPUS, "no paths");
  // Has to come before the checks, which already parse into Work. The extra byte is for the NUL.
  Work.resize(Longest + 1);
  for (const PathInput &P : Paths) {
    WideText T = LibcToText(P.Bytes.data(), P.Bytes.size());
    // Built from the counted length, so a stray NUL inside the text would show up as a difference.
    const std::u16string Text(T.Data, T.Length);
    Check(Text == P.Text, "snprintf text", P.Name, Utf8(Text));
    free(T.Data);
    ByteBuffer B = LibcFromText(P.Text.c_str(), Work.data());
    Check(std::vector<uint8_t>(B.Data, B.Data + B.Length) == P.Bytes, "strtoull bytes", P.Name, Hex(B.Data, B.Length));
    free(B.Data);
    const convert::Outcome Ours = convert::ToText(Tables, P.Bytes, false, true);
    Check(Ours.Returned && Ours.Text == P.Text, "library text", P.Name, "");
  }
}

}  // namespace

void AddPathCases(std::vector<BenchCase> &Cases) {
  // Must come first, since the cases below take their count from Paths. It appends to Paths, so a
  // second call would enter every path twice.
  MakeInputs();
  std::vector<size_t> TextBytes;
  // Counts UTF-16 units, not bytes, in the order of Paths. Both cases use it, so both directions
  // are measured against the length of the text.
  for (const PathInput &P : Paths) TextBytes.push_back(P.Text.size());
  Cases.push_back({"DevicePathToText", Paths.size(), {{"ours", ToTextOurs}, {"snprintf", ToTextLibc}}, TextBytes});
  Cases.push_back(
      {"DevicePathFromText", Paths.size(), {{"ours", FromTextOurs}, {"strtoull", FromTextLibc}}, TextBytes});
}
