// The print engine over one table of cases, each run in all four combinations of 8-bit and wide format
// and output, against the host build and against the engine inside PciDeviceHook.efi. Every case also
// checks that measuring gives the length a large buffer receives, and that nothing past the written NUL
// (nothing at all for a rejected call) changes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FirmwareTables.h"
#include "Format.h"
#include "HexText.h"
#ifdef PCIHOOK_IMAGE_PATH
#include "ImageLoader.h"
#endif

namespace {

// The engine under test. The image's variadic entry points take the Microsoft x64 argument list, as
// firmware code calls them, and its LLP64 build is where "%x" against "%lx" differs from the host's.
using ImageFormatToBuffer = UINTN(EFIAPI *)(VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, ...);
using ImageFormatWide = UINTN(EFIAPI *)(CHAR16 *Buffer, UINTN BufferSizeInBytes, const CHAR16 *Format, ...);

struct Engine {
  const char *Name;
  ImageFormatToBuffer ToBuffer;  // both NULL: the host build's own
  ImageFormatWide Wide;
};

void PrintTo(const Engine &E, std::ostream *Out) { *Out << E.Name; }

template <typename... T>
UINTN FormatWith(const Engine &E, VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, T... Values) {
  if (E.ToBuffer != nullptr) return E.ToBuffer(Buffer, BufferSize, Options, Format, Values...);
  return FormatToBuffer(Buffer, BufferSize, Options, Format, Values...);
}

template <typename... T>
UINTN FormatWideWith(const Engine &E, CHAR16 *Buffer, UINTN BufferSizeInBytes, const CHAR16 *Format, T... Values) {
  if (E.Wide != nullptr) return E.Wide(Buffer, BufferSizeInBytes, Format, Values...);
  return FormatWide(Buffer, BufferSizeInBytes, Format, Values...);
}

std::vector<Engine> Engines() {
  std::vector<Engine> All = {{"Host", nullptr, nullptr}};
#ifdef PCIHOOK_IMAGE_PATH
  // Loaded once and kept for the process: the engine needs no firmware services.
  static host::LoadedImage Image;
  if (Image.Entry == nullptr) {
    const host::ImageError Error = host::LoadImageFile(PCIHOOK_IMAGE_PATH, Image);
    if (Error) ADD_FAILURE() << host::Describe(Error);
  }
  All.push_back({"Image", reinterpret_cast<ImageFormatToBuffer>(host::FindExport(Image, "FormatToBuffer")),
                 reinterpret_cast<ImageFormatWide>(host::FindExport(Image, "FormatWide"))});
#endif
  return All;
}

// Calls the engine with the case's own arguments, typed as a caller would pass them.
using Call = std::function<UINTN(const Engine &E, VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format)>;

template <typename... T>
Call With(T... Values) {
  return [=](const Engine &E, VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format) {
    return FormatWith(E, Buffer, BufferSize, Options, Format, Values...);
  };
}

constexpr UINTN kLargeBuffer = 300;
constexpr UINT8 kPoison = 0xCC;

struct Case {
  std::string Format;  // ASCII; widened for the wide-format runs
  Call Arguments;
  std::u16string Expected;  // for 8-bit output, each code unit's low byte
  UINTN BufferSize = kLargeBuffer;
  UINTN Options = 0;      // added to the format and output bits of each run
  bool Rejected = false;  // returns 0 and writes nothing at all
};

const EFI_GUID kSetupGuid = {0xEC87D643, 0xEBA4, 0x4BB5, {0xA1, 0xE5, 0x3F, 0x3E, 0x36, 0xB2, 0x0D, 0xA9}};
// The same GUID at an odd address, as it sits inside a packed node.
const std::vector<uint8_t> kUnalignedGuid = FromHex("00 43D687EC A4EB B54B A1E53F3E36B20DA9");
const EFI_TIME kTime = {2024, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
const CHAR16 kWideHello[] = u"h\u00E9llo";
// The same text at an odd address, as a name sits inside a packed node.
const std::vector<uint8_t> kUnalignedHello = FromHex("00 6800 E900 6C00 6C00 6F00 0000");

const std::vector<Case> &Cases() {
  static const std::string Long(FORMAT_LIMIT + 1, 'a');
  static const std::string AtLimit(FORMAT_LIMIT, 'a');
  static const std::vector<Case> Table = {
      // Hexadecimal: upper case for both letters; X and zero fill.
      {"0x%x", With(31), u"0x1F"},
      {"%x", With(255), u"FF"},
      {"%08x", With(0x1234), u"00001234"},
      {"%8X", With(0x1234), u"00001234"},
      {"%8x", With(0x1234), u"    1234"},
      {"%X", With(0x1234), u"1234"},
      {"%-8X|", With(0x1234), u"1234    |"},
      {"%x", With(-1), u"FFFFFFFF"},
      {"%lx", With(UINT64{0x123456789ABCDEF0}), u"123456789ABCDEF0"},
      {"%x", With(UINT64{0x123456789ABCDEF0}), u"9ABCDEF0"},
      {"%Lx", With(~UINT64{0}), u"FFFFFFFFFFFFFFFF"},
      {"%x|%x|%x|%x|%lx", With(0, 0xF, 0x10, 0x100, UINT64{0x1000}), u"0|F|10|100|1000"},  // one digit or two a step
      {"%+x % x", With(10, 10), u"+A  A"},
      {"%p", With(UINT64{0xABC}), u"ABC"},
      {"%+ 20p", With(UINT64{0xABC}), u"00000000000000000ABC"},
      {"%,x", With(0x123456), u"123456"},
      // Decimal: sign, width, left-justify, zero fill, prefix characters.
      {"%d", With(-42), u"-42"},
      {"%5d", With(-42), u"  -42"},
      {"%-5d|", With(-42), u"-42  |"},
      {"%05d", With(-42), u"-0042"},
      {"%-05d|", With(42), u"42   |"},
      {"%+d %+d", With(5, -5), u"+5 -5"},
      {"% d|% 5d", With(5, 5), u" 5|    5"},
      {"%+05d", With(5), u"+0005"},
      {"%u", With(-1), u"4294967295"},
      {"%+u", With(7), u"7"},
      {"% u", With(7), u" 7"},
      {"%ld", With(INT64{-9223372036854775807 - 1}), u"-9223372036854775808"},
      {"%lu", With(~UINT64{0}), u"18446744073709551615"},
      {"%d", With(UINT64{0x1FFFFFFFF}), u"-1"},
      {"%5d", With(123456), u"123456"},
      {"%d %d", With(0, 7), u"0 7"},
      {"Pci(0x%x,%02x,0x%lX,%d)", With(0x1F, 5, UINT64{0xABCDEF0123}, -12), u"Pci(0x1F,05,0xABCDEF0123,-12)"},
      // Precision of numbers.
      {"%.0d|%.0x", With(0, 0), u"|"},
      {"%+.0d", With(0), u"+"},
      {"%.5d", With(42), u"00042"},
      {"%8.5d|", With(-42), u"  -00042|"},
      {"%08.3d", With(7), u"     007"},
      {"%.d", With(0), u"0"},
      // Comma grouping (decimal only); it drops zero fill and ignores a given precision.
      {"%,d", With(1234567), u"1,234,567"},
      {"%,d", With(123), u"123"},
      {"%,d", With(1234), u"1,234"},
      {"%,d", With(-1234567), u"-1,234,567"},
      {"%,010d", With(123456), u"   123,456"},
      {"%,.0d", With(0), u"0"},
      {"%,lu", With(~UINT64{0}), u"18,446,744,073,709,551,615"},
      // "*" width and precision, taken as 64-bit values.
      {"%*d|", With(UINT64{6}, 42), u"    42|"},
      {"%-*d|", With(UINT64{4}, 42), u"42  |"},
      {"%.*d", With(UINT64{4}, 42), u"0042"},
      {"%*.*a|", With(UINT64{6}, UINT64{2}, "abcdef"), u"    ab|"},
      {"%5*d", With(UINT64{3}, 1), u"  1"},
      // Characters and strings.
      {"%c%c", With(int{'A'}, int{0x263A}), u"A\u263A"},
      {"[%c]", With(0), u"[]"},
      {"[%3c]", With(0), u"[   ]"},
      {"%a", With("abc"), u"abc"},
      {"%.3a", With("abcdef"), u"abc"},
      {"%.5a", With("ab"), u"   ab"},
      {"%6a|%-6a|", With("ab", "ab"), u"    ab|ab    |"},
      {"%.0a|", With("ab"), u"|"},
      {"%s %S", With(kWideHello, u"x"), u"h\u00E9llo x"},
      {"%.2s", With(kWideHello), u"h\u00E9"},
      {"%s|%-7S|%.2s", With(kUnalignedHello.data() + 1, kUnalignedHello.data() + 1, kUnalignedHello.data() + 1),
       u"h\u00E9llo|h\u00E9llo  |h\u00E9"},
      {"%a|%s|%S",
       With(static_cast<const CHAR8 *>(nullptr), static_cast<const CHAR16 *>(nullptr),
            static_cast<const CHAR16 *>(nullptr)),
       u"<null string>|<null string>|<null string>"},
      {"%.6a", With(static_cast<const CHAR8 *>(nullptr)), u"<null "},
      {"%a", With(""), u""},
      {"%.*s|%.*a|%.*S|", With(UINT64{3}, kWideHello, UINT64{0}, "ab", UINT64{4}, u"ab"), u"h\u00E9l||  ab|"},
      // GUIDs, times and statuses (every status text has its own test below).
      {"%g", With(&kSetupGuid), u"EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"},
      {"%g", With(static_cast<const void *>(kUnalignedGuid.data() + 1)), u"EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"},
      {"%.8g|%-38g|", With(&kSetupGuid, &kSetupGuid), u"EC87D643|EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9  |"},
      {"%g", With(static_cast<const EFI_GUID *>(nullptr)), u"<null guid>"},
      {"%t", With(&kTime), u"01/02/2024  03:04"},
      {"%t", With(static_cast<const EFI_TIME *>(nullptr)), u"<null time>"},
      {"%r", With(EFI_UNSUPPORTED), u"Unsupported"},
      {"%12r|", With(EFI_SUCCESS), u"     Success|"},
      // Line breaks, in the format and as a directive letter.
      {"a\nb", With(), u"a\r\nb"},
      {"a\n\rb", With(), u"a\r\nb"},
      {"a\r\nb", With(), u"a\r\nb"},
      {"a\rb", With(), u"a\rb"},
      {"a\n\n", With(), u"a\r\n\r\n"},
      {"%\n|%\r|%\r\n", With(), u"\r\n|\r|\r\n"},
      {"%4\n", With(), u"  \r\n"},
      // "%%", unknown directives, flags that repeat, a format that ends inside a directive.
      {"100%%", With(), u"100%"},
      {"%y%-3q|", With(), u"yq  |"},
      {"ab%", With(), u"ab"},
      {"ab%5", With(), u"ab     "},
      {"ab%-+,", With(), u"ab"},
      {"%3%", With(), u"  %"},
      {"%--5d|", With(1), u"1    |"},
      {"%5.2.4d", With(1), u" 0001"},
      {"%3l5d", With(UINT64{1}), u"    1"},
      // Truncation: the text stops one character before the end, and the rest of the format is not read.
      {"abcdef", With(), u"", 1},
      {"abcdef", With(), u"abc", 4},
      {"%d", With(123456), u"123", 4},
      {"%a", With("abcdef"), u"abc", 4},
      {"x%5d", With(1), u"x  ", 4},
      {"a\nb", With(), u"a\r", 3},
      {"abc", With(), u"abc", 4},
      // Options: bits other than the three are ignored.
      {"%d", With(1), u"1", kLargeBuffer, ~UINTN{0} & ~UINTN{FMT_WIDE_OUTPUT | FMT_WIDE_FORMAT | FMT_MEASURE_ONLY}},
      // Rejected calls.
      {"abc", With(), u"", 0, 0, true},
      {"abc", With(), u"", FORMAT_LIMIT + 1, 0, true},
      {Long, With(), u"", kLargeBuffer, 0, true},
      {AtLimit, With(), u"aaa", 4},
      {AtLimit, With(), std::u16string(FORMAT_LIMIT - 1, u'a'), FORMAT_LIMIT},
  };
  return Table;
}

struct Mode {
  bool WideFormat;
  bool WideOutput;
};
constexpr Mode kModes[] = {{false, false}, {false, true}, {true, false}, {true, true}};

std::string Describe(const Case &C, const Mode &M, UINTN BufferSize) {
  std::string Format = C.Format.size() > 40 ? C.Format.substr(0, 40) + "..." : C.Format;
  return "format \"" + Format + "\", " + (M.WideFormat ? "wide" : "8-bit") + " format, " +
         (M.WideOutput ? "wide" : "8-bit") + " output, BufferSize " + std::to_string(BufferSize);
}

struct Outcome {
  UINTN Result;
  std::u16string Text;  // the Result characters before the NUL, widened
  bool Terminated;      // a NUL follows them
  bool RestUntouched;   // every byte after the NUL (after nothing, for a rejected call) is still poison
};

Outcome Format(const Engine &E, const Case &C, const Mode &M, UINTN BufferSize, UINTN ExtraOptions) {
  const std::u16string WideFormat = Utf16(C.Format);
  const VOID *Format = M.WideFormat ? static_cast<const VOID *>(WideFormat.c_str()) : C.Format.c_str();
  const UINTN Options =
      C.Options | ExtraOptions | (M.WideFormat ? FMT_WIDE_FORMAT : 0) | (M.WideOutput ? FMT_WIDE_OUTPUT : 0);
  const size_t Unit = M.WideOutput ? 2 : 1;
  std::vector<uint8_t> Buffer((BufferSize + 8) * Unit, kPoison);
  Outcome Out{};
  Out.Result = C.Arguments(E, Buffer.data(), BufferSize, Options, Format);
  const bool Measured = (Options & FMT_MEASURE_ONLY) != 0;
  const size_t Written = Measured || C.Rejected ? 0 : Out.Result;
  auto CharAt = [&](size_t i) -> char16_t {
    return M.WideOutput ? static_cast<char16_t>(Buffer[2 * i] | Buffer[2 * i + 1] << 8) : Buffer[i];
  };
  if (Written + 1 <= BufferSize) {
    for (size_t i = 0; i < Written; ++i) Out.Text.push_back(CharAt(i));
    Out.Terminated = CharAt(Written) == 0;
  }
  const size_t Untouched = Measured || C.Rejected ? 0 : (Written + 1) * Unit;
  Out.RestUntouched = true;
  for (size_t i = Untouched; i < Buffer.size(); ++i) Out.RestUntouched &= Buffer[i] == kPoison;
  return Out;
}

std::u16string AsOutput(const std::u16string &Text, bool WideOutput) {
  if (WideOutput) return Text;
  std::u16string LowBytes;
  for (char16_t c : Text) LowBytes.push_back(static_cast<char16_t>(c & 0xFF));
  return LowBytes;
}

class FormatEngine : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam().Name == std::string("Image")) {
      ASSERT_NE(GetParam().ToBuffer, nullptr);
      ASSERT_NE(GetParam().Wide, nullptr);
    }
  }
  const Engine &E = GetParam();
};

TEST_P(FormatEngine, EveryCaseInEveryMode) {
  for (const Case &C : Cases()) {
    for (const Mode &M : kModes) {
      SCOPED_TRACE(Describe(C, M, C.BufferSize));
      const Outcome Written = Format(E, C, M, C.BufferSize, 0);
      EXPECT_TRUE(Written.RestUntouched);
      if (C.Rejected) {
        EXPECT_EQ(Written.Result, 0u);
        continue;
      }
      EXPECT_EQ(Utf8(Written.Text), Utf8(AsOutput(C.Expected, M.WideOutput)));
      EXPECT_EQ(Written.Result, C.Expected.size());
      EXPECT_TRUE(Written.Terminated);

      // Measuring counts what a buffer large enough for the whole text receives, and writes nothing. (No
      // buffer holds a text of FORMAT_LIMIT characters or more.)
      const Outcome Measured = Format(E, C, M, C.BufferSize, FMT_MEASURE_ONLY);
      EXPECT_TRUE(Measured.RestUntouched);
      if (Measured.Result >= FORMAT_LIMIT) continue;
      const UINTN Large = Measured.Result < kLargeBuffer ? kLargeBuffer : Measured.Result + 1;
      const Outcome Whole = Format(E, C, M, Large, 0);
      EXPECT_EQ(Measured.Result, Whole.Result);
      EXPECT_TRUE(Whole.Terminated && Whole.RestUntouched);
      EXPECT_EQ(Utf8(Whole.Text.substr(0, Written.Text.size())), Utf8(Written.Text)) << "truncation keeps a prefix";
    }
  }
}

// Every buffer too small for a case's text gets the longest prefix that fits: each directive is cut where the
// buffer ends, whichever way the engine renders it.
TEST_P(FormatEngine, EveryShorterBufferGetsAPrefix) {
  for (const Case &C : Cases()) {
    if (C.Rejected || C.Options != 0 || C.Expected.size() >= kLargeBuffer) continue;
    for (const Mode &M : kModes) {
      const std::u16string Whole = AsOutput(C.Expected, M.WideOutput);
      for (UINTN Size = 1; Size <= Whole.size(); ++Size) {
        SCOPED_TRACE(Describe(C, M, Size));
        const Outcome Cut = Format(E, C, M, Size, 0);
        EXPECT_EQ(Utf8(Cut.Text), Utf8(Whole.substr(0, Size - 1)));
        EXPECT_EQ(Cut.Result, Size - 1);
        EXPECT_TRUE(Cut.Terminated && Cut.RestUntouched);
      }
    }
  }
}

TEST_P(FormatEngine, EveryStatusText) {
  const std::vector<std::pair<EFI_STATUS, std::string>> Statuses = {
      {0, "Success"},
      {1, "Warning Unknown Glyph"},
      {2, "Warning Delete Failure"},
      {3, "Warning Write Failure"},
      {4, "Warning Buffer Too Small"},
      {5, "Warning Stale Data"},
      {6, "00000006"},
      {EFI_ERROR_CODE(1), "Load Error"},
      {EFI_ERROR_CODE(2), "Invalid Parameter"},
      {EFI_ERROR_CODE(3), "Unsupported"},
      {EFI_ERROR_CODE(4), "Bad Buffer Size"},
      {EFI_ERROR_CODE(5), "Buffer Too Small"},
      {EFI_ERROR_CODE(6), "Not Ready"},
      {EFI_ERROR_CODE(7), "Device Error"},
      {EFI_ERROR_CODE(8), "Write Protected"},
      {EFI_ERROR_CODE(9), "Out of Resources"},
      {EFI_ERROR_CODE(10), "Volume Corrupt"},
      {EFI_ERROR_CODE(11), "Volume Full"},
      {EFI_ERROR_CODE(12), "No Media"},
      {EFI_ERROR_CODE(13), "Media changed"},
      {EFI_ERROR_CODE(14), "Not Found"},
      {EFI_ERROR_CODE(15), "Access Denied"},
      {EFI_ERROR_CODE(16), "No Response"},
      {EFI_ERROR_CODE(17), "No mapping"},
      {EFI_ERROR_CODE(18), "Time out"},
      {EFI_ERROR_CODE(19), "Not started"},
      {EFI_ERROR_CODE(20), "Already started"},
      {EFI_ERROR_CODE(21), "Aborted"},
      {EFI_ERROR_CODE(22), "ICMP Error"},
      {EFI_ERROR_CODE(23), "TFTP Error"},
      {EFI_ERROR_CODE(24), "Protocol Error"},
      {EFI_ERROR_CODE(25), "Incompatible Version"},
      {EFI_ERROR_CODE(26), "Security Violation"},
      {EFI_ERROR_CODE(27), "CRC Error"},
      {EFI_ERROR_CODE(28), "End of Media"},
      {EFI_ERROR_CODE(29), "Reserved (29)"},
      {EFI_ERROR_CODE(30), "Reserved (30)"},
      {EFI_ERROR_CODE(31), "End of File"},
      {EFI_ERROR_CODE(32), "Invalid Language"},
      {EFI_ERROR_CODE(33), "Compromised Data"},
      {EFI_ERROR_CODE(34), "00000022"},
      {EFI_ERROR_BIT, "00000000"},
      {0x123456789ABCDEF0, "9ABCDEF0"},
  };
  for (const auto &[Status, Expected] : Statuses) {
    char Text[64];
    memset(Text, kPoison, sizeof Text);
    EXPECT_EQ(FormatWith(E, Text, sizeof Text, 0, "%r", Status), Expected.size()) << Expected;
    EXPECT_EQ(std::string(Text), Expected);
  }
}

TEST_P(FormatEngine, RejectsANullBufferOrFormat) {
  const VOID *NoFormat = nullptr;
  EXPECT_EQ(FormatWith(E, nullptr, 10, 0, "abc"), 0u);
  char Text[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(FormatWith(E, Text, sizeof Text, 0, NoFormat), 0u);
  EXPECT_EQ(FormatWith(E, Text, sizeof Text, FMT_MEASURE_ONLY, NoFormat), 0u);
  EXPECT_EQ(std::string(Text, 4), "xxxx");
  // Measuring ignores the buffer, whatever its size.
  EXPECT_EQ(FormatWith(E, nullptr, 0, FMT_MEASURE_ONLY, "abc"), 3u);
  EXPECT_EQ(FormatWith(E, nullptr, 10, FMT_MEASURE_ONLY, "abc"), 3u);
}

TEST_P(FormatEngine, MeasuringAHugeWidthSaturates) {
  EXPECT_EQ(FormatWith(E, nullptr, 0, FMT_MEASURE_ONLY, "%*d%*d", ~UINT64{0}, 1, ~UINT64{0}, 1), ~UINT64{0});
  char Text[8];
  EXPECT_EQ(FormatWith(E, Text, sizeof Text, 0, "%*d", ~UINT64{0} >> 1, 1), 7u);
  EXPECT_EQ(std::string(Text), "       ");
}

TEST_P(FormatEngine, FormatWideCountsBytes) {
  CHAR16 Text[8];
  memset(Text, kPoison, sizeof Text);
  // 9 bytes hold three characters and the NUL; the odd byte is never touched.
  EXPECT_EQ(FormatWideWith(E, Text, 9, u"Pci(0x%x)", 2), 3u);
  EXPECT_EQ(Utf8(Text), "Pci");
  EXPECT_EQ(reinterpret_cast<uint8_t *>(Text)[8], kPoison);
  EXPECT_EQ(FormatWideWith(E, Text, sizeof Text, u"%d,%d", 1, 22), 4u);
  EXPECT_EQ(Utf8(Text), "1,22");
}

INSTANTIATE_TEST_SUITE_P(Engines, FormatEngine, ::testing::ValuesIn(Engines()),
                         [](const ::testing::TestParamInfo<Engine> &Info) { return std::string(Info.param.Name); });

TEST(FormatHelpers, BoundedAsciiLength) {
  EXPECT_EQ(BoundedAsciiLength(nullptr), 0u);
  EXPECT_EQ(BoundedAsciiLength(""), 0u);
  EXPECT_EQ(BoundedAsciiLength("abc"), 3u);
  const std::string AtLimit(FORMAT_LIMIT, 'a');
  EXPECT_EQ(BoundedAsciiLength(AtLimit.c_str()), FORMAT_LIMIT);
  // Exactly one byte past the limit is looked at: no NUL is needed behind it.
  std::vector<CHAR8> Unterminated(FORMAT_LIMIT + 1, 'a');
  EXPECT_EQ(BoundedAsciiLength(Unterminated.data()), FORMAT_LIMIT + 1);
}

TEST(FormatHelpers, FillCharactersStopsAtTheEnd) {
  struct Row {
    INTN Count;
    UINTN Increment;
    size_t Room;  // bytes up to End
    std::string Expected;
  };
  const Row Rows[] = {
      {3, 1, 8, "414141CCCCCCCCCC"}, {3, 2, 8, "410141014101CCCC"}, {5, 2, 5, "41014101CCCCCCCC"},
      {9, 1, 4, "41414141CCCCCCCC"}, {0, 1, 8, "CCCCCCCCCCCCCCCC"}, {-2, 2, 8, "CCCCCCCCCCCCCCCC"},
      {2, 2, 1, "CCCCCCCCCCCCCCCC"},
  };
  for (const Row &R : Rows) {
    uint8_t Bytes[8];
    memset(Bytes, kPoison, sizeof Bytes);
    auto *End = FillCharacters(Bytes, Bytes + R.Room, R.Count, 0x141, R.Increment);
    EXPECT_EQ(Hex(Bytes, sizeof Bytes), Hex(FromHex(R.Expected))) << R.Count << " x" << R.Increment;
    EXPECT_LE(static_cast<uint8_t *>(End), Bytes + R.Room);
  }
}

}  // namespace
