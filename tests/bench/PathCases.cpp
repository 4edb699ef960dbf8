// Whole paths: DevicePathFromText and DevicePathToText over typical boot paths, against the same work done
// with the C library: nodes printed with snprintf into a growing buffer, and texts split and read with
// strtoull, sscanf and inet_pton into one growing buffer. Both baselines are checked to give exactly the
// corpus's bytes and text before anything is timed.
#include <arpa/inet.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "BenchCases.h"
#include "BootPathCorpus.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "HexText.h"

namespace {

// About twenty typical boot paths: disks with their partitions and loaders, USB, network boot, consoles and
// firmware volumes.
const char *const kPaths[] = {"SataGptLoader",
                              "SataGptPartition",
                              "SataMbrLoader",
                              "NvmeGptLoader",
                              "NvmeWholeDisk",
                              "NvmeMbrTwoFileNodes",
                              "UsbStickMbr",
                              "UsbHubGptLoader",
                              "UsbCdrom",
                              "PxeIpv4",
                              "PxeIpv6",
                              "PxeVlanIpv4",
                              "HttpBootIpv4",
                              "HttpBootIpv6",
                              "HttpBootMacOnly",
                              "SerialConsoleVt100",
                              "SerialConsoleFlowUtf8",
                              "VendorUartConsole",
                              "VendorMessagingConsole",
                              "FirmwareVolumeApp",
                              "MemoryMappedFvApp"};
constexpr size_t kPathCount = sizeof kPaths / sizeof kPaths[0];

struct PathInput {
  std::string Text;
  std::u16string WideText;
  std::vector<uint8_t> Bytes;
};
std::vector<PathInput> Paths;
DEVICE_PATH_TABLES Tables;

// ---- the C library's to-text: snprintf into a growing buffer

struct CharBuffer {
  char *Data = nullptr;
  size_t Length = 0, Capacity = 0;
};

void Grow(CharBuffer &B, size_t Needed) {
  size_t Capacity = B.Capacity == 0 ? 64 : B.Capacity;
  while (Capacity < Needed) Capacity *= 2;
  B.Data = static_cast<char *>(realloc(B.Data, Capacity));
  if (B.Data == nullptr) abort();
  B.Capacity = Capacity;
}

[[gnu::format(printf, 2, 3)]] void Print(CharBuffer &B, const char *Format, ...) {
  for (;;) {
    va_list Arguments;
    va_start(Arguments, Format);
    const int n = vsnprintf(B.Data + B.Length, B.Capacity - B.Length, Format, Arguments);
    va_end(Arguments);
    if (n < 0) abort();
    if (static_cast<size_t>(n) < B.Capacity - B.Length) {
      B.Length += static_cast<size_t>(n);
      return;
    }
    Grow(B, B.Length + static_cast<size_t>(n) + 1);
  }
}

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t *p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
uint64_t U64(const uint8_t *p) { return U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32; }

#define GUID_FORMAT "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
#define GUID_FIELDS(g) \
  U32(g), U16((g) + 4), U16((g) + 6), (g)[8], (g)[9], (g)[10], (g)[11], (g)[12], (g)[13], (g)[14], (g)[15]

const uint8_t kVt100[16] = {0x65, 0x60, 0xa6, 0xdf, 0x19, 0xb4, 0xd3, 0x11,
                            0x9a, 0x2d, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d};
const uint8_t kPcAnsi[16] = {0x53, 0x47, 0xc1, 0xe0, 0xbe, 0xf9, 0xd2, 0x11,
                             0x9a, 0x0c, 0x00, 0x90, 0x27, 0x3f, 0xc1, 0x4d};
const uint8_t kUtf8[16] = {0xd6, 0xa0, 0x15, 0xad, 0xec, 0x8b, 0xcf, 0x4a,
                           0xa0, 0x73, 0xd0, 0x1d, 0xe7, 0x7e, 0x2d, 0x88};
const uint8_t kFlowControl[16] = {0x9d, 0x9a, 0x49, 0x37, 0x2f, 0x54, 0x89, 0x4c,
                                  0xa0, 0x26, 0x35, 0xda, 0x14, 0x20, 0x94, 0xe4};
const char *const kParity[] = {"D", "N", "E", "O", "M", "S"};
const char *const kStopBits[] = {"D", "1", "1.5", "2"};
const char *const kOrigins[] = {"Static", "StatelessAutoConfigure", "StatefulAutoConfigure"};

void PrintIpv4(CharBuffer &B, const uint8_t *a) { Print(B, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]); }
void PrintIpv6(CharBuffer &B, const uint8_t *a) {
  Print(B, "%04X:%04X:%04X:%04X:%04X:%04X:%04X:%04X", a[0] << 8 | a[1], a[2] << 8 | a[3], a[4] << 8 | a[5],
        a[6] << 8 | a[7], a[8] << 8 | a[9], a[10] << 8 | a[11], a[12] << 8 | a[13], a[14] << 8 | a[15]);
}
void PrintProtocol(CharBuffer &B, uint16_t Protocol) {
  if (Protocol == 6)
    Print(B, "TCP");
  else if (Protocol == 17)
    Print(B, "UDP");
  else
    Print(B, "0x%X", Protocol);
}
void PrintHexData(CharBuffer &B, const uint8_t *p, size_t n) {
  for (size_t i = 0; i < n; ++i) Print(B, "%02X", p[i]);
}

void PrintNode(CharBuffer &B, const uint8_t *n, size_t Length) {
  const unsigned Kind = n[0] << 8 | n[1];
  switch (Kind) {
    case 0x0101:
      return Print(B, "Pci(0x%X,0x%X)", n[5], n[4]);
    case 0x0103:
      return Print(B, "MemoryMapped(0x%X,0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), U64(n + 8), U64(n + 16));
    case 0x0104:
      Print(B, "VenHw(" GUID_FORMAT ",", GUID_FIELDS(n + 4));
      PrintHexData(B, n + 20, Length - 20);
      return Print(B, ")");
    case 0x0201: {
      const uint32_t Hid = U32(n + 4);
      const char *Name = Hid == 0x0A0341D0 ? "PciRoot" : Hid == 0x0A0841D0 ? "PcieRoot" : "Serial";
      return Print(B, "%s(0x%X)", Name, U32(n + 8));
    }
    case 0x0305:
      return Print(B, "USB(0x%X,0x%X)", n[4], n[5]);
    case 0x0311:
      return Print(B, "Unit(0x%X)", n[4]);
    case 0x0312:
      return Print(B, "Sata(0x%X,0x%X,0x%X)", U16(n + 4), U16(n + 6), U16(n + 8));
    case 0x0317:
      return Print(B, "NVMe(0x%X,%02X-%02X-%02X-%02X-%02X-%02X-%02X-%02X)", U32(n + 4), n[15], n[14], n[13], n[12],
                   n[11], n[10], n[9], n[8]);
    case 0x030B:
      return Print(B, "MAC(%02X%02X%02X%02X%02X%02X,0x%X)", n[4], n[5], n[6], n[7], n[8], n[9], n[36]);
    case 0x030C:
      Print(B, "IPv4(");
      PrintIpv4(B, n + 8);
      Print(B, ",");
      PrintProtocol(B, U16(n + 16));
      Print(B, ",%s,", n[18] ? "Static" : "DHCP");
      PrintIpv4(B, n + 4);
      Print(B, ",");
      PrintIpv4(B, n + 19);
      Print(B, ",");
      PrintIpv4(B, n + 23);
      return Print(B, ")");
    case 0x030D:
      Print(B, "IPv6(");
      PrintIpv6(B, n + 20);
      Print(B, ",");
      PrintProtocol(B, U16(n + 40));
      Print(B, ",%s,", kOrigins[n[42]]);
      PrintIpv6(B, n + 4);
      Print(B, ",0x%X,", n[43]);
      PrintIpv6(B, n + 44);
      return Print(B, ")");
    case 0x0314:
      return Print(B, "Vlan(%d)", U16(n + 4));
    case 0x031F:
      Print(B, "Dns(");
      for (size_t At = 5; At < Length; At += 16) {
        if (At != 5) Print(B, ",");
        n[4] ? PrintIpv6(B, n + At) : PrintIpv4(B, n + At);
      }
      return Print(B, ")");
    case 0x0318:
      return Print(B, "Uri(%.*s)", static_cast<int>(Length - 4), reinterpret_cast<const char *>(n + 4));
    case 0x030E:
      return Print(B, "Uart(%" PRIu64 ",%d,%s,%s)", U64(n + 8), n[16], kParity[n[17]], kStopBits[n[18]]);
    case 0x030A:
      if (memcmp(n + 4, kVt100, 16) == 0) return Print(B, "VenVt100()");
      if (memcmp(n + 4, kPcAnsi, 16) == 0) return Print(B, "VenPcAnsi()");
      if (memcmp(n + 4, kUtf8, 16) == 0) return Print(B, "VenUtf8()");
      if (memcmp(n + 4, kFlowControl, 16) == 0) {
        const uint32_t Flow = U32(n + 20);
        return Print(B, "UartFlowCtrl(%s)", Flow == 1 ? "Hardware" : Flow == 2 ? "XonXoff" : "None");
      }
      Print(B, "VenMsg(" GUID_FORMAT ",", GUID_FIELDS(n + 4));
      PrintHexData(B, n + 20, Length - 20);
      return Print(B, ")");
    case 0x0401:
      if (n[41] == 2)
        return Print(B, "HD(%d,GPT," GUID_FORMAT ",0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), GUID_FIELDS(n + 24),
                     U64(n + 8), U64(n + 16));
      return Print(B, "HD(%d,MBR,0x%08X,0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), U32(n + 24), U64(n + 8),
                   U64(n + 16));
    case 0x0402:
      return Print(B, "CDROM(0x%X,0x%" PRIX64 ",0x%" PRIX64 ")", U32(n + 4), U64(n + 8), U64(n + 16));
    case 0x0404: {
      // The name is UTF-16 in the node; the C library prints wide text from wchar_t, through "%ls".
      wchar_t Name[256];
      const size_t Units = (Length - 4) / 2;
      for (size_t i = 0; i < Units && i < 255; ++i) Name[i] = U16(n + 4 + 2 * i);
      Name[Units < 255 ? Units : 255] = 0;
      return Print(B, "%ls", Name);
    }
    case 0x0406:
      return Print(B, "FvFile(" GUID_FORMAT ")", GUID_FIELDS(n + 4));
    case 0x0407:
      return Print(B, "Fv(" GUID_FORMAT ")", GUID_FIELDS(n + 4));
    default:
      return Print(B, "Path(%d,%d)", n[0], n[1]);
  }
}

// The text of a whole path; the caller frees Data.
CharBuffer LibcToText(const uint8_t *Path, size_t Size) {
  CharBuffer B;
  Grow(B, 64);
  B.Data[0] = 0;
  bool First = true;
  for (size_t At = 0; At + 4 <= Size;) {
    const uint8_t *n = Path + At;
    const size_t Length = U16(n + 2);
    if (n[0] == 0x7F) {
      if (n[1] == 0xFF) break;
      Print(B, ",");
      First = true;
    } else {
      if (!First) Print(B, "/");
      PrintNode(B, n, Length);
      First = false;
    }
    At += Length;
  }
  return B;
}

// ---- the C library's from-text: split and read with strtoull, sscanf and inet_pton

struct ByteBuffer {
  uint8_t *Data = nullptr;
  size_t Length = 0, Capacity = 0;
};

uint8_t *NewNode(ByteBuffer &B, uint8_t Type, uint8_t SubType, size_t Length) {
  if (B.Length + Length > B.Capacity) {
    size_t Capacity = B.Capacity == 0 ? 128 : B.Capacity;
    while (Capacity < B.Length + Length) Capacity *= 2;
    B.Data = static_cast<uint8_t *>(realloc(B.Data, Capacity));
    if (B.Data == nullptr) abort();
    B.Capacity = Capacity;
  }
  uint8_t *n = B.Data + B.Length;
  memset(n, 0, Length);
  n[0] = Type;
  n[1] = SubType;
  n[2] = static_cast<uint8_t>(Length);
  n[3] = static_cast<uint8_t>(Length >> 8);
  B.Length += Length;
  return n;
}

void Put16(uint8_t *p, uint64_t v) { p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8); }
void Put32(uint8_t *p, uint64_t v) { Put16(p, v), Put16(p + 2, v >> 16); }
void Put64(uint8_t *p, uint64_t v) { Put32(p, v), Put32(p + 4, v >> 32); }

uint64_t Number(const char *Text) { return strtoull(Text, nullptr, 0); }
uint64_t Decimal(const char *Text) { return strtoull(Text, nullptr, 10); }

void ReadGuid(const char *Text, uint8_t *g) {
  unsigned Data1;
  unsigned short Data2, Data3;
  sscanf(Text, "%8x-%4hx-%4hx-%2hhx%2hhx-%2hhx%2hhx%2hhx%2hhx%2hhx%2hhx", &Data1, &Data2, &Data3, &g[8], &g[9], &g[10],
         &g[11], &g[12], &g[13], &g[14], &g[15]);
  Put32(g, Data1);
  Put16(g + 4, Data2);
  Put16(g + 6, Data3);
}

// Hex digit pairs to bytes in text order, sixteen digits per strtoull.
void ReadHexBytes(const char *Text, size_t Digits, uint8_t *To) {
  for (size_t At = 0; At < Digits; At += 16) {
    char Chunk[17];
    const size_t n = Digits - At < 16 ? Digits - At : 16;
    memcpy(Chunk, Text + At, n);
    Chunk[n] = 0;
    const uint64_t Value = strtoull(Chunk, nullptr, 16);
    for (size_t i = 0; i < n / 2; ++i) *To++ = static_cast<uint8_t>(Value >> (8 * (n / 2 - 1 - i)));
  }
}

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
  uint8_t *n = NewNode(B, Type, Type == 1 ? 4 : 10, 20 + Digits / 2);
  memcpy(n + 4, Guid, 16);
  ReadHexBytes(Data, Digits, n + 20);
}

// One node: Keyword and its arguments, each a NUL-ended text.
void ReadNode(ByteBuffer &B, const char *Keyword, char **Args, int Count) {
  uint8_t *n;
  if (strcmp(Keyword, "PciRoot") == 0) return AddAcpi(B, 0x0A0341D0, Args[0]);
  if (strcmp(Keyword, "PcieRoot") == 0) return AddAcpi(B, 0x0A0841D0, Args[0]);
  if (strcmp(Keyword, "Serial") == 0) return AddAcpi(B, 0x050141D0, Args[0]);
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
    for (int i = 7; i >= 0; --i) n[8 + i] = static_cast<uint8_t>(strtoull(p, &p, 16)), p += *p == '-';
  } else if (strcmp(Keyword, "HD") == 0) {
    n = NewNode(B, 4, 1, 42);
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
  } else if (strcmp(Keyword, "Unit") == 0) {
    n = NewNode(B, 3, 0x11, 5);
    n[4] = static_cast<uint8_t>(Number(Args[0]));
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
    for (uint8_t i = 0; i < 3; ++i)
      if (strcmp(Args[2], kOrigins[i]) == 0) n[42] = i;
    ReadAddress(Args[3], true, n + 4);
    n[43] = static_cast<uint8_t>(Number(Args[4]));
    ReadAddress(Args[5], true, n + 44);
  } else if (strcmp(Keyword, "Vlan") == 0) {
    n = NewNode(B, 3, 0x14, 6);
    Put16(n + 4, Decimal(Args[0]));
  } else if (strcmp(Keyword, "Dns") == 0) {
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
  } else if (strcmp(Keyword, "VenPcAnsi") == 0) {
    AddVendor(B, 3, kPcAnsi, nullptr);
  } else if (strcmp(Keyword, "VenUtf8") == 0) {
    AddVendor(B, 3, kUtf8, nullptr);
  } else if (strcmp(Keyword, "VenMsg") == 0 || strcmp(Keyword, "VenHw") == 0) {
    uint8_t Guid[16];
    ReadGuid(Args[0], Guid);
    AddVendor(B, Keyword[3] == 'H' ? 1 : 3, Guid, Count > 1 ? Args[1] : nullptr);
  } else if (strcmp(Keyword, "MemoryMapped") == 0) {
    n = NewNode(B, 1, 3, 24);
    Put32(n + 4, Number(Args[0]));
    Put64(n + 8, Number(Args[1]));
    Put64(n + 16, Number(Args[2]));
  } else if (strcmp(Keyword, "Fv") == 0 || strcmp(Keyword, "FvFile") == 0) {
    n = NewNode(B, 4, Keyword[2] == 0 ? 7 : 6, 20);
    ReadGuid(Args[0], n + 4);
  }
}

// The bytes of a whole path; the caller frees Data. Work is a copy of the text that is cut in place.
ByteBuffer LibcFromText(const char *Text, size_t Length, char *Work) {
  memcpy(Work, Text, Length + 1);
  ByteBuffer B;
  char *p = Work;
  while (*p != 0) {
    // A node runs to the next '/' or ',' outside parentheses; without parentheses it is a file path.
    char *Start = p;
    char *Open = nullptr;
    int Depth = 0;
    for (; *p != 0 && (Depth > 0 || (*p != '/' && *p != ',')); ++p) {
      if (*p == '(' && Depth++ == 0 && Open == nullptr) Open = p;
      if (*p == ')') --Depth;
    }
    const char Separator = *p;
    if (*p != 0) *p++ = 0;
    if (Open == nullptr) {
      const size_t Units = strlen(Start);
      uint8_t *n = NewNode(B, 4, 4, 4 + 2 * (Units + 1));
      for (size_t i = 0; i < Units; ++i) n[4 + 2 * i] = static_cast<uint8_t>(Start[i]);
    } else {
      *Open = 0;
      char *Args[8] = {};
      int Count = 0;
      char *a = Open + 1;
      *strrchr(a, ')') = 0;
      if (*a != 0)
        for (;;) {
          Args[Count++] = a;
          char *Comma = strchr(a, ',');
          if (Comma == nullptr || Count == 8) break;
          *Comma = 0;
          a = Comma + 1;
        }
      ReadNode(B, Start, Args, Count);
    }
    if (Separator == ',') NewNode(B, 0x7F, 1, 4);
  }
  NewNode(B, 0x7F, 0xFF, 4);
  return B;
}

// ---- the cases

std::vector<char> Work;

void ToTextOurs(size_t i) {
  CHAR16 *Text = nullptr;
  const PathInput &P = Paths[i];
  Keep(DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(P.Bytes.data()), P.Bytes.size(), FALSE, TRUE,
                        &Tables, &Text));
  Keep(Text);
  Tables.BootServices->FreePool(Text);
}
void ToTextLibc(size_t i) {
  CharBuffer B = LibcToText(Paths[i].Bytes.data(), Paths[i].Bytes.size());
  Keep(B.Data);
  free(B.Data);
}
void FromTextOurs(size_t i) {
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  Keep(DevicePathFromText(reinterpret_cast<const CHAR16 *>(Paths[i].WideText.c_str()), &Tables, &Path, &Size));
  Keep(Path);
  Tables.BootServices->FreePool(Path);
}
void FromTextLibc(size_t i) {
  ByteBuffer B = LibcFromText(Paths[i].Text.c_str(), Paths[i].Text.size(), Work.data());
  Keep(B.Data);
  free(B.Data);
}

void Check(bool Same, const std::string &What, const std::string &Name, const std::string &Got) {
  if (Same) return;
  fprintf(stderr, "bench: %s of %s differs from the corpus: %s\n", What.c_str(), Name.c_str(), Got.c_str());
  abort();
}

void MakeInputs() {
  Tables = DEVICE_PATH_TABLES{KeywordReaderTable, NodeWriterTable, NodeLengthTable, DriverBootServices};
  const std::vector<BootPathEntry> Entries = ReadBootPathCorpus(PCIHOOK_BOOT_PATH_CORPUS);
  size_t Longest = 0;
  for (const char *Name : kPaths) {
    const BootPathEntry *Found = nullptr;
    for (const BootPathEntry &Entry : Entries)
      if (Entry.Name == Name && Entry.Error.empty()) Found = &Entry;
    Check(Found != nullptr, "entry", Name, "missing");
    Paths.push_back({Found->Text, Utf16(Found->Text), FromHex(Found->Bytes)});
    Longest = std::max(Longest, Found->Text.size());
  }
  Work.resize(Longest + 1);
  for (const PathInput &P : Paths) {
    const std::string Name = P.Text.substr(0, 40);
    CharBuffer T = LibcToText(P.Bytes.data(), P.Bytes.size());
    Check(std::string(T.Data, T.Length) == P.Text, "snprintf text", Name, std::string(T.Data, T.Length));
    free(T.Data);
    ByteBuffer B = LibcFromText(P.Text.c_str(), P.Text.size(), Work.data());
    Check(std::vector<uint8_t>(B.Data, B.Data + B.Length) == P.Bytes, "strtoull bytes", Name, Hex(B.Data, B.Length));
    free(B.Data);
    CHAR16 *Text = nullptr;
    DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(P.Bytes.data()), P.Bytes.size(), FALSE, TRUE,
                     &Tables, &Text);
    Check(Text != nullptr && Utf8(reinterpret_cast<const char16_t *>(Text)) == P.Text, "library text", Name, "");
    Tables.BootServices->FreePool(Text);
  }
}

}  // namespace

void AddPathCases(std::vector<BenchCase> &Cases) {
  MakeInputs();
  std::vector<size_t> TextBytes;
  for (const PathInput &P : Paths) TextBytes.push_back(P.Text.size());
  Cases.push_back({"DevicePathToText", kPathCount, {{"ours", ToTextOurs}, {"snprintf", ToTextLibc}}, TextBytes});
  Cases.push_back({"DevicePathFromText", kPathCount, {{"ours", FromTextOurs}, {"strtoull", FromTextLibc}}, TextBytes});
}
