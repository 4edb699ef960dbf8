// The print engine against the C library's snprintf and swprintf on writer-like formats, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "FirmwareServices.h"
#include "Format.h"
#include "HostFirmware.h"
#include "TextAccumulator.h"

namespace {

// Times the print engine and the C library on matching formats, 8-bit and wide, with a short
// numeric text, a GUID and a long string. Each loop formats into a local buffer, and DoNotOptimize
// with ClobberMemory keeps the compiler from dropping the result or the writes to the buffer. Two
// benchmarks have no C library partner: one only measures a text, the other builds a whole path in
// pool memory and so binds the host firmware's boot services first.
const EFI_GUID kGuid = {0xEC87D643, 0xEBA4, 0x4BB5, {0xA1, 0xE5, 0x3F, 0x3E, 0x36, 0xB2, 0x0D, 0xA9}};
const std::string kLong(120, 'v');  // e.g. a long file name or URI inside a node

void EnginePci8(benchmark::State &State) {
  char Text[64];
  int Device = 0;
  for (auto _ : State) {
    // The device number cycles through 0 to 31, so the text varies between one hex digit (0x0 to
    // 0xF) and two (0x10 to 0x1F). The C library's loop uses the same sequence, which keeps the
    // pair comparable.
    benchmark::DoNotOptimize(FormatToBuffer(Text, sizeof Text, 0, "Pci(0x%x,0x%x)", Device++ & 31, 2));
    benchmark::ClobberMemory();
  }
}

void LibcPci8(benchmark::State &State) {
  char Text[64];
  int Device = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(snprintf(Text, sizeof Text, "Pci(0x%X,0x%X)", Device++ & 31, 2));
    benchmark::ClobberMemory();
  }
}

void EnginePciWide(benchmark::State &State) {
  CHAR16 Text[64];
  int Device = 0;
  for (auto _ : State) {
    // FormatWide is given the buffer's size in bytes, here 128 for 64 CHAR16 units.
    benchmark::DoNotOptimize(FormatWide(Text, sizeof Text, u"Pci(0x%x,0x%x)", Device++ & 31, 2));
    benchmark::ClobberMemory();
  }
}

void LibcPciWide(benchmark::State &State) {
  wchar_t Text[64];
  int Device = 0;
  for (auto _ : State) {
    // swprintf takes its capacity in wide characters, not bytes, so sizeof Text would overstate
    // the room.
    benchmark::DoNotOptimize(swprintf(Text, 64, L"Pci(0x%X,0x%X)", Device++ & 31, 2));
    benchmark::ClobberMemory();
  }
}

void EngineGuidWide(benchmark::State &State) {
  CHAR16 Text[64];
  for (auto _ : State) {
    // The engine's %g takes a pointer to a GUID, whereas %g in C prints a double.
    benchmark::DoNotOptimize(FormatWide(Text, sizeof Text, u"VenHw(%g)", &kGuid));
    benchmark::ClobberMemory();
  }
}

void LibcGuidWide(benchmark::State &State) {
  wchar_t Text[64];
  const EFI_GUID &G = kGuid;
  for (auto _ : State) {
    // C has no GUID conversion, so the fields go in as eleven arguments, with a hyphen after the
    // second byte of Data4. The text is VenHw(EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9), 43
    // characters.
    benchmark::DoNotOptimize(swprintf(Text, 64, L"VenHw(%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X)", G.Data1,
                                      G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4],
                                      G.Data4[5], G.Data4[6], G.Data4[7]));
    benchmark::ClobberMemory();
  }
}

void EngineGuid8(benchmark::State &State) {
  char Text[64];
  for (auto _ : State) {
    benchmark::DoNotOptimize(FormatToBuffer(Text, sizeof Text, 0, "VenHw(%g)", &kGuid));
    benchmark::ClobberMemory();
  }
}

void LibcGuid8(benchmark::State &State) {
  char Text[64];
  const EFI_GUID &G = kGuid;
  for (auto _ : State) {
    benchmark::DoNotOptimize(snprintf(Text, sizeof Text, "VenHw(%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X)",
                                      G.Data1, G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3],
                                      G.Data4[4], G.Data4[5], G.Data4[6], G.Data4[7]));
    benchmark::ClobberMemory();
  }
}

void EngineLongString8(benchmark::State &State) {
  char Text[256];
  for (auto _ : State) {
    // The engine's %a takes an 8-bit string, not C's hexadecimal floating point. The text has 4 +
    // 120 + 1 = 125 characters, so it fits the buffer with its NUL and is never cut.
    benchmark::DoNotOptimize(FormatToBuffer(Text, sizeof Text, 0, "Uri(%a)", kLong.c_str()));
    benchmark::ClobberMemory();
  }
}

void LibcLongString8(benchmark::State &State) {
  char Text[256];
  for (auto _ : State) {
    benchmark::DoNotOptimize(snprintf(Text, sizeof Text, "Uri(%s)", kLong.c_str()));
    benchmark::ClobberMemory();
  }
}

void EngineLongStringWide(benchmark::State &State) {
  CHAR16 Text[256];
  for (auto _ : State) {
    benchmark::DoNotOptimize(FormatWide(Text, sizeof Text, u"Uri(%a)", kLong.c_str()));
    benchmark::ClobberMemory();
  }
}

void LibcLongStringWide(benchmark::State &State) {
  wchar_t Text[256];
  for (auto _ : State) {
    // In a wide format, standard C's %s still takes an 8-bit string and converts it to wide
    // characters, so this side widens the text as the engine does.
    benchmark::DoNotOptimize(swprintf(Text, 256, L"Uri(%s)", kLong.c_str()));
    benchmark::ClobberMemory();
  }
}

void EngineMeasurePci(benchmark::State &State) {
  for (auto _ : State) {
    // No buffer is passed, so only the returned value has to be kept alive. The two wide flags
    // match the u"" format and ask for the measure of a wide text.
    benchmark::DoNotOptimize(
        FormatToBuffer(nullptr, 0, FMT_MEASURE_ONLY | FMT_WIDE_FORMAT | FMT_WIDE_OUTPUT, u"Pci(0x%x,0x%x)", 31, 2));
  }
}

// A writer's whole job on a four-node path: measure and write each piece into a growing accumulator.
void AccumulatorPath(benchmark::State &State) {
  host::Reset();
  DriverBootServices = host::BootServices();
  for (auto _ : State) {
    // Starting empty in each round puts the growth of the block into the measured time, along with
    // the host firmware's own pool work. The four pieces add up to 12 + 14 + 13 + 34 = 73
    // characters.
    TEXT_ACCUMULATOR Accumulator = {nullptr, 0, 0};
    AppendFormatted(&Accumulator, u"PciRoot(0x%x)", 0);
    AppendFormatted(&Accumulator, u"/Pci(0x%x,0x%x)", 0x1C, 4);
    AppendFormatted(&Accumulator, u"/Pci(0x%x,0x%x)", 0, 0);
    AppendFormatted(&Accumulator, u"/NVMe(0x%x,%02X-%02X-%02X-%02X-%02X-%02X-%02X-%02X)", 1, 0, 0x25, 0x38, 0xB1, 0x21,
                    0x91, 0x0C, 0x5E);
    benchmark::DoNotOptimize(Accumulator.Text);
    // The text is pool memory, so it is freed in each round; otherwise blocks would pile up over
    // the iterations.
    DriverBootServices->FreePool(Accumulator.Text);
  }
  host::Reset();
}

}  // namespace

// Benchmarks run in the order they are registered, so keeping each pair adjacent puts its two
// results next to each other in the report.
BENCHMARK(EnginePci8);
BENCHMARK(LibcPci8);
BENCHMARK(EnginePciWide);
BENCHMARK(LibcPciWide);
BENCHMARK(EngineGuid8);
BENCHMARK(LibcGuid8);
BENCHMARK(EngineGuidWide);
BENCHMARK(LibcGuidWide);
BENCHMARK(EngineLongString8);
BENCHMARK(LibcLongString8);
BENCHMARK(EngineLongStringWide);
BENCHMARK(LibcLongStringWide);
BENCHMARK(EngineMeasurePci);
BENCHMARK(AccumulatorPath);
