// Binary paths to text: nodes joined with '/', instances with ',', the generic form for nodes without a
// usable writer, and malformed paths reported with their byte offset.
#include <gtest/gtest.h>

#include "../devicepath/TextLibraries.h"
#include "AllocationSweep.h"
#include "HexText.h"

namespace {

struct ToTextCase {
  std::string Path;  // hex
  std::u16string Text;
};

void PrintTo(const ToTextCase &Case, std::ostream *Out) { *Out << Case.Path; }

const ToTextCase ToTextCases[] = {
    {"7FFF0400", u""},
    // Length 6 is not the controller node's fixed 8 bytes: the generic form keeps every byte.
    {"010506000A0B"
     "7FFF0400",
     u"Path(1,5,0A0B)"},
    {"01AA040001BB0500FF"
     "7FFF0400",
     u"Path(1,170)/Path(1,187,FF)"},
    {"01AA0400"
     "7F010400"
     "01BB0400"
     "7F010400"
     "7FFF0400",
     u"Path(1,170),Path(1,187),"},
    {"7F010400"
     "7F010400"
     "7FFF0400",
     u",,"},
    // An end-of-instance node of another Length is no separator; nor are other end SubTypes.
    {"7F01050000"
     "7F020400"
     "7FFF0400",
     u"Path(127,1,00)/Path(127,2)"},
    {"20FF0600ABCD"
     "7FFF0400",
     u"Path(32,255,ABCD)"},
};

class ToTextTest : public FirmwareTest, public ::testing::WithParamInterface<std::tuple<TextLibrary, ToTextCase>> {};

class ToTextLongNodeTest : public FirmwareTest, public ::testing::WithParamInterface<TextLibrary> {};
INSTANTIATE_TEST_SUITE_P(Libraries, ToTextLongNodeTest, PCIHOOK_LIBRARIES, LibraryName);

TEST_P(ToTextTest, WritesThePathWhateverTheFlags) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ToTextCase &Case = std::get<1>(GetParam());
  const std::vector<uint8_t> Path = FromHex(Case.Path);
  for (const BOOLEAN DisplayOnly : {FALSE, TRUE}) {
    for (const BOOLEAN AllowShortcuts : {FALSE, TRUE}) {
      CHAR16 *Text = nullptr;
      const DEVICE_PATH_RESULT Result =
          DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()), Path.size(), DisplayOnly,
                           AllowShortcuts, &Tables, &Text);
      ASSERT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at " << Result.Position;
      ASSERT_NE(Text, nullptr);
      EXPECT_EQ(Utf8(Text), Utf8(Case.Text));
      EXPECT_EQ(host::Pool().LiveBlocks, 1u);
      Tables.BootServices->FreePool(Text);
    }
  }
}

TEST_P(ToTextTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const std::vector<uint8_t> Path = FromHex(std::get<1>(GetParam()).Path);
  for (const BOOLEAN DisplayOnly : {FALSE, TRUE})
    for (const BOOLEAN AllowShortcuts : {FALSE, TRUE})
      EXPECT_GE(SweepAllocations([&] { return ConvertsToText(Tables, Path, DisplayOnly, AllowShortcuts); }), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToTextTest, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ToTextCases)),
                         LibraryAndIndex<ToTextCase>);

// A node near the largest Length, written a byte at a time by its writer, costs a few growths of the text
// rather than one for every other byte (a fuzzed 61 KB vendor node took 24 seconds).
TEST_P(ToTextLongNodeTest, GrowsTheTextAFewTimesNotOnceABytePair) {
  const DEVICE_PATH_TABLES Tables = TablesOf(GetParam());
  constexpr size_t Length = 0xFFF0;
  std::vector<uint8_t> Path(Length, 0x5A);
  Path[0] = 0x01;  // VenHw: the GUID, then the data in hex
  Path[1] = 0x04;
  Path[2] = Length & 0xFF;
  Path[3] = Length >> 8;
  Path.insert(Path.end(), {0x7F, 0xFF, 0x04, 0x00});
  CHAR16 *Text = nullptr;
  const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()),
                                                     Path.size(), FALSE, FALSE, &Tables, &Text);
  ASSERT_EQ(Result.Status, EFI_SUCCESS);
  EXPECT_EQ(std::char_traits<char16_t>::length(Text),
            sizeof("VenHw(5A5A5A5A-5A5A-5A5A-5A5A-5A5A5A5A5A5A,)") - 1 + 2 * (Length - 20));
  EXPECT_LE(host::Pool().Allocations, 4u);
  Tables.BootServices->FreePool(Text);
}

struct ToTextError {
  std::string Path;  // hex
  std::string Message;
  UINTN Offset;
};

void PrintTo(const ToTextError &Case, std::ostream *Out) { *Out << Case.Path; }

const ToTextError ToTextErrors[] = {
    {"", "no end-of-path node", 0},
    {"01AA050011", "no end-of-path node", 5},
    {"01AA0400"
     "7F010400",
     "no end-of-path node", 8},
    {"01AA0400"
     "7FFF04",
     "node header runs past the end of the path", 4},
    {"01", "node header runs past the end of the path", 0},
    // A Length below 4 would never advance the walk.
    {"01AA0000"
     "7FFF0400",
     "node Length below 4", 0},
    {"01AA0400"
     "01AA0100"
     "7FFF0400",
     "node Length below 4", 4},
    {"01AA0200"
     "7FFF0400",
     "node Length below 4", 0},
    {"01AA0300"
     "7FFF0400",
     "node Length below 4", 0},
    {"01AA0900"
     "7FFF0400",
     "node runs past the end of the path", 0},
    {"01AAFFFF"
     "7FFF0400",
     "node runs past the end of the path", 0},
    // Nothing may follow the end node, and it has no data: either would be lost on the way back.
    {"7FFF0400"
     "00",
     "bytes after the end-of-path node", 4},
    {"01AA0400"
     "7FFF0400"
     "7FFF0400",
     "bytes after the end-of-path node", 8},
    {"7FFF050000", "end-of-path node Length is not 4", 0},
};

class ToTextErrorTest : public FirmwareTest,
                        public ::testing::WithParamInterface<std::tuple<TextLibrary, ToTextError>> {};

TEST_P(ToTextErrorTest, ReportsWhatAndTheByteOffsetAndReturnsNothing) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ToTextError &Case = std::get<1>(GetParam());
  // The path lies at the end of its own block, so a read past the given size is caught by the sanitizers.
  const std::vector<uint8_t> Exact(FromHex(Case.Path));
  CHAR16 Poison = u'?';
  CHAR16 *Text = &Poison;
  const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Exact.data()),
                                                     Exact.size(), FALSE, TRUE, &Tables, &Text);
  EXPECT_EQ(Result.Status, EFI_INVALID_PARAMETER);
  EXPECT_STREQ(Result.Message, Case.Message.c_str());
  EXPECT_EQ(Result.Position, Case.Offset);
  EXPECT_EQ(Text, nullptr);
}

TEST_P(ToTextErrorTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const std::vector<uint8_t> Path = FromHex(std::get<1>(GetParam()).Path);
  SweepAllocations([&] { return ConvertsToText(Tables, Path, FALSE, TRUE); });
}

INSTANTIATE_TEST_SUITE_P(Cases, ToTextErrorTest,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ToTextErrors)),
                         LibraryAndIndex<ToTextError>);

TEST(ToTextArguments, MissingArgumentsAreRefused) {
  const DEVICE_PATH_TABLES Tables{KeywordReaderTable, NodeWriterTable, NodeLengthTable, host::BootServices()};
  const uint8_t End[] = {0x7F, 0xFF, 4, 0};
  const auto *Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(End);
  CHAR16 *Text = nullptr;
  EXPECT_EQ(DevicePathToText(nullptr, 4, FALSE, FALSE, &Tables, &Text).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathToText(Path, 4, FALSE, FALSE, nullptr, &Text).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathToText(Path, 4, FALSE, FALSE, &Tables, nullptr).Status, EFI_INVALID_PARAMETER);
}

}  // namespace
