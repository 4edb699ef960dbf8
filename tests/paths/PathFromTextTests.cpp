// Whole path texts to binary paths: splitting into instances and nodes, file-path nodes, and errors with
// their position.
#include <gtest/gtest.h>

#include "../devicepath/TextLibraries.h"
#include "AllocationSweep.h"
#include "Convert.h"
#include "HexText.h"
#include "PathCases.h"

namespace {

class FromTextTest : public FirmwareTest,
                     public ::testing::WithParamInterface<std::tuple<TextLibrary, FromTextCase>> {};

TEST_P(FromTextTest, BuildsOneBlockHoldingThePath) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const FromTextCase &Case = std::get<1>(GetParam());
  const convert::Outcome Out = convert::FromText(Tables, Case.Text);
  ASSERT_EQ(Out.Result.Status, EFI_SUCCESS) << Out.Result.Message << " at " << Out.Result.Position;
  EXPECT_EQ(Out.Result.Message, nullptr);
  ASSERT_TRUE(Out.Returned);
  EXPECT_EQ(Hex(Out.Bytes), Case.Path);
  EXPECT_EQ(Out.LiveBlocks, 1u);
}

TEST_P(FromTextTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  // At least the result's block (a short text's copy is on the stack).
  EXPECT_GE(SweepAllocations([&] { return ConvertsFromText(Tables, std::get<1>(GetParam()).Text); }), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTextTest,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(FromTextCases())),
                         LibraryAndIndex<FromTextCase>);

class FromTextErrorTest : public FirmwareTest,
                          public ::testing::WithParamInterface<std::tuple<TextLibrary, FromTextError>> {};

TEST_P(FromTextErrorTest, ReportsWhatAndWhereAndReturnsNothing) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const FromTextError &Case = std::get<1>(GetParam());
  EFI_DEVICE_PATH_PROTOCOL *Path = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(&Path);
  UINTN Size = 99;
  const std::u16string Text = Case.Text;
  const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
  EXPECT_EQ(Result.Status, Case.Status);
  EXPECT_STREQ(Result.Message, Case.Message.c_str());
  EXPECT_EQ(Result.Position, Case.Position);
  EXPECT_EQ(Path, nullptr);
  EXPECT_EQ(Size, 0u);
  EXPECT_EQ(Text, Case.Text) << "the caller's text is not changed";
}

TEST_P(FromTextErrorTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  SweepAllocations([&] { return ConvertsFromText(Tables, std::get<1>(GetParam()).Text); });
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTextErrorTest,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(FromTextErrors())),
                         LibraryAndIndex<FromTextError>);

// Nodes that end just before, at and just past the end of the room the path has left, on the stack and then
// in its first pool block, read to the same bytes as any others, and fail cleanly whatever allocation fails.
using FromTextRoomTest = LibraryTest;

TEST_P(FromTextRoomTest, NodesAtTheEndOfTheRoomReadTheSame) {
  // A Path(1,SubType,...) node of Length bytes, as text and as the bytes it reads to.
  std::u16string Text;
  std::vector<uint8_t> Bytes;
  const auto Add = [&](uint8_t SubType, size_t Length) {
    Text += (Text.empty() ? u"Path(1," : u"/Path(1,") + Utf16(std::to_string(SubType)) + u"," +
            std::u16string(2 * (Length - 4), u'5') + u")";
    Bytes.insert(Bytes.end(), {1, SubType, static_cast<uint8_t>(Length), static_cast<uint8_t>(Length >> 8)});
    Bytes.insert(Bytes.end(), Length - 4, 0x55);
  };
  // The second node's end passes 512 bytes, the third's 1024, while the first grows a byte at a time.
  for (size_t First = 456; First <= 490; ++First) {
    Text.clear();
    Bytes.clear();
    Add(1, First);
    Add(2, 40);
    Add(3, 500);
    Bytes.insert(Bytes.end(), {0x7F, 0xFF, 4, 0});
    SCOPED_TRACE("first node of " + std::to_string(First) + " bytes");
    const convert::Outcome Out = convert::FromText(Tables, Text);
    ASSERT_EQ(Out.Result.Status, EFI_SUCCESS);
    EXPECT_EQ(Hex(Out.Bytes), Hex(Bytes));
    EXPECT_GE(SweepAllocations([&] { return ConvertsFromText(Tables, Text); }), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, FromTextRoomTest, PCIHOOK_LIBRARIES, LibraryName);

TEST(FromTextArguments, MissingArgumentsAreRefused) {
  const DEVICE_PATH_TABLES Tables = convert::HostTables();
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  EXPECT_EQ(DevicePathFromText(nullptr, &Tables, &Path, &Size).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathFromText(u"", nullptr, &Path, &Size).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathFromText(u"", &Tables, nullptr, &Size).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathFromText(u"", &Tables, &Path, nullptr).Status, EFI_INVALID_PARAMETER);
}

// No path over the 1 MiB that the services image's protocols take is built: sixteen nodes of 65535 bytes and
// one of Last bytes, with the end node, make exactly 1 MiB for Last 12.
class FromTextLimit : public FirmwareTest {};

TEST_F(FromTextLimit, RefusesAPathOverOneMebibyte) {
  const DEVICE_PATH_TABLES Tables = convert::HostTables();
  const std::u16string Large = u"Path(1,1," + std::u16string(2 * (65535 - 4), u'A') + u")/";
  std::u16string Text;
  for (int i = 0; i < 16; ++i) Text += Large;
  for (const size_t Last : {12, 13}) {
    const std::u16string Whole = Text + u"Path(1,1," + std::u16string(2 * (Last - 4), u'B') + u")";
    const convert::Outcome Out = convert::FromText(Tables, Whole);
    if (Last == 12) {
      ASSERT_EQ(Out.Result.Status, EFI_SUCCESS);
      EXPECT_EQ(Out.Size, DEVICE_PATH_SIZE_LIMIT);
    } else {
      EXPECT_EQ(Out.Result.Status, EFI_BAD_BUFFER_SIZE);
      EXPECT_STREQ(Out.Result.Message, "path longer than the 1 MiB limit");
      EXPECT_EQ(Out.Result.Position, Text.size());
      EXPECT_FALSE(Out.Returned);
    }
  }
  EXPECT_EQ(host::Pool().LiveBlocks, 0u);
}

}  // namespace
