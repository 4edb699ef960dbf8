// Whole path texts to binary paths: splitting into instances and nodes, file-path nodes, and errors with
// their position.
#include <gtest/gtest.h>

#include "../devicepath/TextLibraries.h"
#include "AllocationSweep.h"
#include "HexText.h"

namespace {

struct FromTextCase {
  std::u16string Text;
  std::string Path;  // hex
};

void PrintTo(const FromTextCase &Case, std::ostream *Out) { *Out << Shown(Case.Text); }

// "\a.b" as a file-path node: the name as CHAR16 with its NUL.
constexpr char FileNode[] =
    "0404"
    "0E00"
    "5C00"
    "6100"
    "2E00"
    "6200"
    "0000";
constexpr char Hw[] = "010506000A0B";  // HardwarePath(5,0A0B)
constexpr char Msg[] = "030B0400";     // Msg(11)
constexpr char EndInstance[] = "7F010400";
constexpr char End[] = "7FFF0400";

std::string Cat(std::initializer_list<const char *> Parts) {
  std::string Text;
  for (const char *Part : Parts) Text += Part;
  return Text;
}

const FromTextCase FromTextCases[] = {
    {u"", End},
    {u"HardwarePath(5,0A0B)", Cat({Hw, End})},
    {u"HardwarePath(5,0A0B)/Msg(11)", Cat({Hw, Msg, End})},
    // A leading and a trailing '/' are allowed.
    {u"/HardwarePath(5,0A0B)/Msg(11)/", Cat({Hw, Msg, End})},
    {u"/", End},
    // Instances: each but the last ends with the end-of-instance node; an instance may be empty.
    {u"HardwarePath(5,0A0B),Msg(11)", Cat({Hw, EndInstance, Msg, End})},
    {u"HardwarePath(5,0A0B)/,/Msg(11)", Cat({Hw, EndInstance, Msg, End})},
    {u"HardwarePath(5,0A0B),", Cat({Hw, EndInstance, End})},
    {u",,", Cat({EndInstance, EndInstance, End})},
    // Text without '(' is a file path, kept as it stands.
    {u"\\a.b", Cat({FileNode, End})},
    {u"HardwarePath(5,0A0B)/\\a.b,\\a.b", Cat({Hw, FileNode, EndInstance, FileNode, End})},
    {u" ", Cat({"04040800"
                "2000"
                "0000",
                End})},
    // '/' and ',' inside parentheses belong to the node; so do nested parentheses.
    {u"Path(1,2,0A),Msg(11)", Cat({"010205000A", EndInstance, Msg, End})},
    {u"MediaPath(4,(a/b,c))/Msg(11)", Cat({"040406000000", Msg, End})},
};

class FromTextTest : public FirmwareTest,
                     public ::testing::WithParamInterface<std::tuple<TextLibrary, FromTextCase>> {};

TEST_P(FromTextTest, BuildsOneBlockHoldingThePath) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const FromTextCase &Case = std::get<1>(GetParam());
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_RESULT Result = DevicePathFromText(Case.Text.c_str(), &Tables, &Path, &Size);
  ASSERT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at " << Result.Position;
  EXPECT_EQ(Result.Message, nullptr);
  ASSERT_NE(Path, nullptr);
  EXPECT_EQ(Hex(Path, Size), Case.Path);
  EXPECT_EQ(host::Pool().LiveBlocks, 1u);
  Tables.BootServices->FreePool(Path);
}

TEST_P(FromTextTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  EXPECT_GE(SweepAllocations([&] { return ConvertsFromText(Tables, std::get<1>(GetParam()).Text); }), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTextTest, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(FromTextCases)),
                         LibraryAndIndex<FromTextCase>);

struct FromTextError {
  std::u16string Text;
  EFI_STATUS Status;
  std::string Message;
  UINTN Position;
};

void PrintTo(const FromTextError &Case, std::ostream *Out) { *Out << Shown(Case.Text); }

const FromTextError FromTextErrors[] = {
    {u"Nope(1)", EFI_NOT_FOUND, "unknown keyword", 0},
    {u"Msg(11)/HardwarePat(1)", EFI_NOT_FOUND, "unknown keyword", 8},
    {u"Msg(11),HardwarePathX(1)", EFI_NOT_FOUND, "unknown keyword", 8},
    {u"msg(11)", EFI_NOT_FOUND, "unknown keyword", 0},
    {u"(11)", EFI_NOT_FOUND, "unknown keyword", 0},
    {u"Msg(11)//Msg(11)", EFI_INVALID_PARAMETER, "empty node", 8},
    {u"//", EFI_INVALID_PARAMETER, "empty node", 1},
    {u"Msg(11),//", EFI_INVALID_PARAMETER, "empty node", 9},
    {u"Msg(11", EFI_INVALID_PARAMETER, "'(' without a matching ')'", 3},
    {u"Msg(11)/Path((1,2)", EFI_INVALID_PARAMETER, "'(' without a matching ')'", 12},
    {u"Msg(11))", EFI_INVALID_PARAMETER, "text after the node's ')'", 7},
    {u"Msg(11)x/Msg(11)", EFI_INVALID_PARAMETER, "text after the node's ')'", 7},
    {u"Msg(11)/a)b", EFI_INVALID_PARAMETER, "')' without a matching '('", 9},
    // An end-of-path node would cut the path short.
    {u"Msg(11)/Path(127,255)/Msg(11)", EFI_INVALID_PARAMETER, "end-of-path node inside the path", 8},
    {u"Path(0x7F,0xFF,00)", EFI_INVALID_PARAMETER, "end-of-path node inside the path", 0},
    // The file-path node's Length holds at most 32764 code units and the NUL.
    {u"Msg(11)/" + std::u16string(32765, u'x'), EFI_BAD_BUFFER_SIZE, "file path too long for one node", 8},
    // A reader that builds no node: here, data too long for a generic node.
    {u"Msg(11)/Msg(1," + std::u16string(131064, u'0') + u")", EFI_OUT_OF_RESOURCES, "the node could not be created", 8},
};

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
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(FromTextErrors)),
                         LibraryAndIndex<FromTextError>);

TEST(FromTextArguments, MissingArgumentsAreRefused) {
  const DEVICE_PATH_TABLES Tables{KeywordReaderTable, NodeWriterTable, NodeLengthTable, host::BootServices()};
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  EXPECT_EQ(DevicePathFromText(nullptr, &Tables, &Path, &Size).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathFromText(u"", nullptr, &Path, &Size).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathFromText(u"", &Tables, nullptr, &Size).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathFromText(u"", &Tables, &Path, nullptr).Status, EFI_INVALID_PARAMETER);
}

}  // namespace
