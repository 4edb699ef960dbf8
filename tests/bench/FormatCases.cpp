// Formatting: the print engine against snprintf, swprintf and fmt on the forms node writers print.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cinttypes>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <random>

#include "BenchCases.h"
#include "FirmwareServices.h"
#include "Format.h"
#include "TextAccumulator.h"

namespace {

// Builds a fixed set of inputs and offers, for each text form, one function per formatter that
// prints input i. The functions are plain pointers without captured state, so inputs and output
// buffers are globals, and each call overwrites the text of the one before. AddFormatCases must
// run before any of them, because it fills the inputs and makes room in the append buffers. The
// boot services must be bound before that, since its first append may need pool memory.
constexpr size_t kInputs = 64;

// The field order matters to the brace initializer of input 0. Octets are int because %d reads an
// int.
struct FormatInput {
  int Device, Function;  // Pci
  uint32_t Type;         // MemoryMapped
  uint64_t Start, End;   // MemoryMapped, HD
  EFI_GUID Guid;         // GUID, HD
  int Partition;         // HD
  int Octets[4];         // dotted IPv4
};

FormatInput Inputs[kInputs];

// Input 0 is the hot one, with typical values; the others vary digit counts and values.
void MakeInputs() {
  // The fixed seed gives the same inputs on every run, so timings and instruction counts of
  // different builds can be compared.
  std::mt19937_64 Random(17);
  for (size_t i = 0; i < kInputs; ++i) {
    FormatInput &In = Inputs[i];
    // One random number supplies several small fields from separate bits: 0-4 device, 5-7
    // function, 8-11 type, 16-22 partition, 24-55 the octets and 56-61 their shifts.
    const uint64_t R = Random();
    In.Device = static_cast<int>(R & 31);
    In.Function = static_cast<int>((R >> 5) & 7);
    In.Type = static_cast<uint32_t>((R >> 8) & 15);
    // The random shift of 0 to 63 spreads the digit counts. Unshifted values nearly fill 16 hex
    // digits, a shift of 60 leaves one digit, and 63 leaves just 0 or 1.
    In.Start = Random() >> (Random() & 63);
    // The unsigned sum may wrap past 64 bits, which only changes the digits printed.
    In.End = In.Start + (Random() >> (Random() & 63));
    const uint64_t G1 = Random(), G2 = Random();
    In.Guid.Data1 = static_cast<uint32_t>(G1);
    In.Guid.Data2 = static_cast<uint16_t>(G1 >> 32);
    In.Guid.Data3 = static_cast<uint16_t>(G1 >> 48);
    for (int b = 0; b < 8; ++b) In.Guid.Data4[b] = static_cast<uint8_t>(G2 >> (8 * b));
    // The remainder is taken before the 1 is added, so partitions run from 1 to 128 and have one
    // to three digits.
    In.Partition = static_cast<int>(1 + (R >> 16) % 128);
    // Each octet is a random byte shifted right by 0 to 7, so short numbers turn up often: 200
    // shifted by 3 prints as 25. The value stays within 0 to 255.
    for (int b = 0; b < 4; ++b) In.Octets[b] = static_cast<int>((R >> (24 + 8 * b)) & 255) >> ((R >> (56 + b)) & 7);
  }
  Inputs[0] = FormatInput{0x1F,       2,
                          0xB,        0xFF000000,
                          0xFFFFFFFF, {0x4D8C7876, 0x2C17, 0x4B30, {0xAA, 0x9F, 0x8A, 0x0A, 0x21, 0xAF, 0x59, 0x98}},
                          1,          {192, 168, 1, 20}};
  // The memory-mapped and the disk form share these two fields, so the hot input prints
  // MemoryMapped(0xB,0x800,0x100000) and ends its HD text with 0x800,0x100000.
  Inputs[0].Start = 0x800;
  Inputs[0].End = 0x100000;
}

// fmt::format_to writes through a bare pointer with no bound, so this buffer must hold the longest
// form. That is HD with a three-digit partition and two 16-digit numbers: 86 characters and a NUL.
char Text[256];
// The C library and fmt write wchar_t while the engine writes CHAR16, so the wide forms need two
// buffers.
wchar_t WideText[128];
CHAR16 Wide16[128];

// Pci(0x%x,0x%x)
void PciOurs(size_t i) {
  Keep(FormatToBuffer(Text, sizeof Text, 0, "Pci(0x%x,0x%x)", Inputs[i].Device, Inputs[i].Function));
}
void PciLibc(size_t i) { Keep(snprintf(Text, sizeof Text, "Pci(0x%X,0x%X)", Inputs[i].Device, Inputs[i].Function)); }
// format_to adds no NUL but returns the position after the last character. Storing 0 there gives
// the same terminated text as snprintf.
void PciFmt(size_t i) {
  *fmt::format_to(Text, "Pci(0x{:X},0x{:X})", Inputs[i].Device, Inputs[i].Function) = 0;
  Keep(Text);
}

// MemoryMapped(0x%x,0x%lx,0x%lx)
void MemoryMappedOurs(size_t i) {
  const FormatInput &In = Inputs[i];
  Keep(FormatToBuffer(Text, sizeof Text, 0, "MemoryMapped(0x%x,0x%lx,0x%lx)", In.Type, In.Start, In.End));
}
void MemoryMappedLibc(size_t i) {
  const FormatInput &In = Inputs[i];
  // PRIX64 picks the right length modifier for uint64_t, which is unsigned long on some platforms
  // and unsigned long long on others.
  Keep(snprintf(Text, sizeof Text, "MemoryMapped(0x%X,0x%" PRIX64 ",0x%" PRIX64 ")", In.Type, In.Start, In.End));
}
void MemoryMappedFmt(size_t i) {
  const FormatInput &In = Inputs[i];
  *fmt::format_to(Text, "MemoryMapped(0x{:X},0x{:X},0x{:X})", In.Type, In.Start, In.End) = 0;
  Keep(Text);
}

// The 36-character GUID form.
void GuidOurs(size_t i) { Keep(FormatToBuffer(Text, sizeof Text, 0, "%g", &Inputs[i].Guid)); }
void GuidLibc(size_t i) {
  const EFI_GUID &G = Inputs[i].Guid;
  // The first two bytes of Data4 form the fourth group and the other six the last, printed in
  // memory order.
  Keep(snprintf(Text, sizeof Text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", G.Data1, G.Data2, G.Data3,
                G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4], G.Data4[5], G.Data4[6], G.Data4[7]));
}
void GuidFmt(size_t i) {
  const EFI_GUID &G = Inputs[i].Guid;
  *fmt::format_to(Text, "{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}", G.Data1, G.Data2,
                  G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4], G.Data4[5], G.Data4[6],
                  G.Data4[7]) = 0;
  Keep(Text);
}

// HD(%d,%s,%g,0x%lx,0x%lx): the signature kind is a wide text for the engine, an 8-bit one for the others.
void HardDiskOurs(size_t i) {
  const FormatInput &In = Inputs[i];
  Keep(FormatToBuffer(Text, sizeof Text, 0, "HD(%d,%s,%g,0x%lx,0x%lx)", In.Partition, u"GPT", &In.Guid, In.Start,
                      In.End));
}
void HardDiskLibc(size_t i) {
  const FormatInput &In = Inputs[i];
  const EFI_GUID &G = In.Guid;
  // The hot input gives HD(1,GPT,4D8C7876-2C17-4B30-AA9F-8A0A21AF5998,0x800,0x100000).
  Keep(snprintf(Text, sizeof Text,
                "HD(%d,%s,%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X,0x%" PRIX64 ",0x%" PRIX64 ")", In.Partition,
                "GPT", G.Data1, G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4],
                G.Data4[5], G.Data4[6], G.Data4[7], In.Start, In.End));
}
void HardDiskFmt(size_t i) {
  const FormatInput &In = Inputs[i];
  const EFI_GUID &G = In.Guid;
  *fmt::format_to(Text,
                  "HD({},{},{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X},0x{:X},0x{:X})",
                  In.Partition, "GPT", G.Data1, G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3],
                  G.Data4[4], G.Data4[5], G.Data4[6], G.Data4[7], In.Start, In.End) = 0;
  Keep(Text);
}

// %d.%d.%d.%d
void DottedOurs(size_t i) {
  const int *O = Inputs[i].Octets;
  Keep(FormatToBuffer(Text, sizeof Text, 0, "%d.%d.%d.%d", O[0], O[1], O[2], O[3]));
}
void DottedLibc(size_t i) {
  const int *O = Inputs[i].Octets;
  Keep(snprintf(Text, sizeof Text, "%d.%d.%d.%d", O[0], O[1], O[2], O[3]));
}
void DottedFmt(size_t i) {
  const int *O = Inputs[i].Octets;
  *fmt::format_to(Text, "{}.{}.{}.{}", O[0], O[1], O[2], O[3]) = 0;
  Keep(Text);
}

// Wide Pci(0x%x,0x%x)
void WidePciOurs(size_t i) {
  // The engine gets the size in bytes, 256 here; swprintf below gets the count of 128 wide
  // characters.
  Keep(FormatWide(Wide16, sizeof Wide16, u"Pci(0x%x,0x%x)", Inputs[i].Device, Inputs[i].Function));
}
void WidePciLibc(size_t i) { Keep(swprintf(WideText, 128, L"Pci(0x%X,0x%X)", Inputs[i].Device, Inputs[i].Function)); }
void WidePciFmt(size_t i) {
  *fmt::format_to(WideText, L"Pci(0x{:X},0x{:X})", Inputs[i].Device, Inputs[i].Function) = 0;
  Keep(WideText);
}

// One writer piece appended to a held text (the block is reused, as the baselines reuse theirs).
TEXT_ACCUMULATOR Accumulator = {nullptr, 0, 0};
// Null until AddFormatCases allocates it, so the append case cannot run before then.
char *Growing = nullptr;
fmt::memory_buffer FmtGrowing;

void AppendOurs(size_t i) {
  // Resetting only the length keeps the block, so the next piece is written from the start of the
  // text without allocating again.
  Accumulator.TextLength = 0;
  Keep(AppendFormatted(&Accumulator, u"/Pci(0x%x,0x%x)", Inputs[i].Device, Inputs[i].Function));
}
void AppendLibc(size_t i) {
  // The 256 must match the allocation in AddFormatCases; sizeof would give the size of the
  // pointer.
  Keep(snprintf(Growing, 256, "/Pci(0x%X,0x%X)", Inputs[i].Device, Inputs[i].Function));
  Keep(Growing);
}
void AppendFmt(size_t i) {
  // clear() keeps the capacity, as the other two sides keep their blocks. The NUL pushed after
  // formatting is needed because the buffer does not terminate its text.
  FmtGrowing.clear();
  fmt::format_to(std::back_inserter(FmtGrowing), "/Pci(0x{:X},0x{:X})", Inputs[i].Device, Inputs[i].Function);
  FmtGrowing.push_back(0);
  Keep(FmtGrowing.data());
}

}  // namespace

void AddFormatCases(std::vector<BenchCase> &Cases) {
  MakeInputs();
  // The width pads a single space to 256 characters, so the block grows once, outside the timed
  // calls. The longest piece appended later, such as /Pci(0x1F,0x7), has 14 characters.
  AppendFormatted(&Accumulator, u"%256c", u' ');  // room held from here on, as the baselines' buffers
  Growing = new char[256];
  FmtGrowing.reserve(256);
  // The engine's side comes first and the C library's second, as BenchCase expects. With 64 inputs
  // the case runs both hot and varied, and the empty last member means no bytes-per-second figure
  // is reported.
  Cases.push_back({"Format/Pci", kInputs, {{"ours", PciOurs}, {"snprintf", PciLibc}, {"fmt", PciFmt}}, {}});
  Cases.push_back({"Format/MemoryMapped",
                   kInputs,
                   {{"ours", MemoryMappedOurs}, {"snprintf", MemoryMappedLibc}, {"fmt", MemoryMappedFmt}},
                   {}});
  Cases.push_back({"Format/Guid", kInputs, {{"ours", GuidOurs}, {"snprintf", GuidLibc}, {"fmt", GuidFmt}}, {}});
  Cases.push_back(
      {"Format/HardDisk", kInputs, {{"ours", HardDiskOurs}, {"snprintf", HardDiskLibc}, {"fmt", HardDiskFmt}}, {}});
  Cases.push_back({"Format/Dotted", kInputs, {{"ours", DottedOurs}, {"snprintf", DottedLibc}, {"fmt", DottedFmt}}, {}});
  Cases.push_back(
      {"FormatWide/Pci", kInputs, {{"ours", WidePciOurs}, {"swprintf", WidePciLibc}, {"fmt", WidePciFmt}}, {}});
  Cases.push_back(
      {"AppendFormatted/Pci", kInputs, {{"ours", AppendOurs}, {"snprintf", AppendLibc}, {"fmt", AppendFmt}}, {}});
}
