// Load options read and built: every part found at its offset, a file path list of several paths bounded by
// FilePathListLength, and each malformed field reported with its byte offset.
#include <gtest/gtest.h>

#include <cstring>

#include "FirmwareTest.h"
#include "HexText.h"
#include "LoadOption.h"

namespace {

// Active, described "Boot", two paths (a one-node path and an empty one: 8 + 4 bytes), optional data ABCD.
const std::string Attributes = "01000000";
// Four UTF-16 characters and a NUL make 10 bytes. After the 4-byte attributes and the 2-byte list
// length, they put the file path list at offset 16.
const std::string Description = "42006F006F0074000000";
// A node starts with its type, its subtype and a 16-bit little-endian length that includes these 4
// bytes. 7FFF0400 is the end node that closes a path.
const std::string PathA = "01AA04007FFF0400";
const std::string PathB = "7FFF0400";
const std::string OptionalData = "ABCD";
// The defaults agree: 0C00 is 12, the 8 bytes of PathA and the 4 of PathB. Passing one argument
// alone makes a length that does not match the list. The default option is 30 bytes long.
std::string Option(const std::string &ListLength = "0C00", const std::string &List = PathA + PathB) {
  return Attributes + ListLength + Description + List + OptionalData;
}

struct Decoded {
  DEVICE_PATH_RESULT Result;
  LOAD_OPTION_LAYOUT Layout;
};

Decoded Decode(const std::string &Hex, BOOLEAN Prefix) {
  // Its own block, so a read past the end is caught by the sanitizers.
  const std::vector<uint8_t> Bytes = FromHex(Hex);
  Decoded Out{};
  // The fill is not zero, so a field the decoder leaves unwritten shows up, both in the values
  // checked on success and in the all-zero layout expected on failure.
  std::memset(&Out.Layout, 0xAA, sizeof Out.Layout);
  Out.Result = DecodeLoadOption(Bytes.data(), Bytes.size(), Prefix, &Out.Layout);
  return Out;
}

TEST(DecodeLoadOption, FindsEveryPartAndCountsThePaths) {
  for (const BOOLEAN Prefix : {FALSE, TRUE}) {
    // The prefix is 4 bytes of variable attributes in front of the option. It moves every offset
    // by 4 but changes no length or count.
    const Decoded Out = Decode((Prefix ? "07000000" : "") + Option(), Prefix);
    ASSERT_EQ(Out.Result.Status, EFI_SUCCESS) << Out.Result.Message << " at " << Out.Result.Position;
    const UINTN Base = Prefix ? 4 : 0;
    EXPECT_EQ(Out.Layout.VariableAttributes, Prefix ? 7u : 0u);
    EXPECT_EQ(Out.Layout.Attributes, LOAD_OPTION_ACTIVE);
    EXPECT_EQ(Out.Layout.FilePathListLength, 12u);
    EXPECT_EQ(Out.Layout.DescriptionOffset, Base + 6);
    // Counted in characters without the NUL, not in bytes.
    EXPECT_EQ(Out.Layout.DescriptionLength, 4u);
    EXPECT_EQ(Out.Layout.FilePathListOffset, Base + 16);
    EXPECT_EQ(Out.Layout.PathCount, 2u);
    // The list starts at 16 and is 12 bytes long, so the optional data starts at 28, plus the
    // prefix.
    EXPECT_EQ(Out.Layout.OptionalDataOffset, Base + 28);
    EXPECT_EQ(Out.Layout.OptionalDataSize, 2u);
  }
  // A shorter FilePathListLength leaves the second path to the optional data: the length, not the end
  // node, bounds the list.
  const Decoded Short = Decode(Option("0800"), FALSE);
  ASSERT_EQ(Short.Result.Status, EFI_SUCCESS);
  EXPECT_EQ(Short.Layout.PathCount, 1u);
  // The list now ends at 16 + 8 = 24. PathB's 4 bytes and the 2 of ABCD become 6 bytes of optional
  // data.
  EXPECT_EQ(Short.Layout.OptionalDataOffset, 24u);
  EXPECT_EQ(Short.Layout.OptionalDataSize, 6u);
  // An empty description and no optional data.
  const Decoded Bare = Decode(
      "09010000"
      "0400"
      "0000"
      "7FFF0400",
      FALSE);
  ASSERT_EQ(Bare.Result.Status, EFI_SUCCESS);
  // 09010000 is 0x109 in little-endian order: 0x1 active, 0x8 hidden and 0x100 for the application
  // category.
  EXPECT_EQ(Bare.Layout.Attributes, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN | LOAD_OPTION_CATEGORY_APP);
  EXPECT_EQ(Bare.Layout.DescriptionLength, 0u);
  EXPECT_EQ(Bare.Layout.PathCount, 1u);
  EXPECT_EQ(Bare.Layout.OptionalDataSize, 0u);
}

// Offset counts from the start of the buffer, prefix included, so the same fault lies 4 bytes
// further on when Prefix is TRUE.
struct DecodeError {
  std::string Hex;
  BOOLEAN Prefix;
  std::string Message;
  UINTN Offset;
};

// GoogleTest finds this by name lookup and prints a failing case as its hex instead of the raw
// bytes of the struct.
void PrintTo(const DecodeError &Case, std::ostream *Out) { *Out << Case.Hex; }

// In options built by Option the list starts at 16 and 14 bytes follow, so a length of 0F00 (15)
// is one too many. With 0600 the first node ends at 20 and the 2 bytes left cannot hold a header;
// with 0400 nothing is left there, so the end node is missing. A node of length 0C00 fills the
// list up to 28, again without an end node, while one of 1000 (16 bytes) runs past it and is
// reported at its own start.
const DecodeError DecodeErrors[] = {
    {"", TRUE, "variable attributes cut short: fewer than 4 bytes", 0},
    {"070000", TRUE, "variable attributes cut short: fewer than 4 bytes", 0},
    {"", FALSE, "load option header cut short: fewer than 6 bytes", 0},
    {"0100000000", FALSE, "load option header cut short: fewer than 6 bytes", 0},
    {"07000000"
     "0100000000",
     TRUE, "load option header cut short: fewer than 6 bytes", 4},
    {Attributes + "0C00", FALSE, "description has no NUL", 6},
    {Attributes + "0C00"
                  "42006F00",
     FALSE, "description has no NUL", 6},
    {Attributes + "0C00"
                  "420000",
     FALSE, "description has no NUL", 6},
    {Option("0F00"), FALSE, "FilePathListLength runs past the end of the option", 4},
    {"07000000" + Option("FFFF"), TRUE, "FilePathListLength runs past the end of the option", 8},
    {Option("0000"), FALSE, "empty file path list", 16},
    // The list ends inside a path: in its second node's header, before its end node, inside the second path.
    {Option("0600"), FALSE, "node header runs past the list", 20},
    {Option("0400"), FALSE, "path has no end node before the list ends", 20},
    {Option("0A00"), FALSE, "node header runs past the list", 24},
    {Option("0C00",
            "01AA1000"
            "7FFF0400" +
                PathB),
     FALSE, "node runs past FilePathListLength", 16},
    {Option("0C00",
            "01AA0C00"
            "7FFF0400" +
                PathB),
     FALSE, "path has no end node before the list ends", 28},
    {Option("0C00",
            "01AA0200"
            "7FFF0400" +
                PathB),
     FALSE, "node Length below 4", 16},
};

class DecodeErrorTest : public ::testing::TestWithParam<DecodeError> {};

TEST_P(DecodeErrorTest, NamesTheProblemAndItsOffset) {
  const DecodeError &Case = GetParam();
  const Decoded Out = Decode(Case.Hex, Case.Prefix);
  EXPECT_EQ(Out.Result.Status, EFI_INVALID_PARAMETER);
  EXPECT_STREQ(Out.Result.Message, Case.Message.c_str());
  EXPECT_EQ(Out.Result.Position, Case.Offset);
  const LOAD_OPTION_LAYOUT Zero{};
  // Compared as bytes so that all fields are covered: a failed decode must leave the layout
  // zeroed, with nothing from the parts read before the fault.
  EXPECT_EQ(Hex(&Out.Layout, sizeof Out.Layout), Hex(&Zero, sizeof Zero));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeErrorTest, ::testing::ValuesIn(DecodeErrors));

TEST(MeasureListPath, SplitsTheListAtEachEndNode) {
  const std::vector<uint8_t> List = FromHex(PathA + PathB);
  UINTN Size = 99;
  EXPECT_EQ(MeasureListPath(List.data(), List.size(), 0, &Size).Status, EFI_SUCCESS);
  EXPECT_EQ(Size, 8u);
  // The offset is where the path before it ended, so a caller walks the list by adding each size
  // to its offset.
  EXPECT_EQ(MeasureListPath(List.data(), List.size(), 8, &Size).Status, EFI_SUCCESS);
  EXPECT_EQ(Size, 4u);
  // Offset 12 is the end of the list. That is an error and not an empty path, so a walk has to
  // stop before it asks again; the size is cleared as well.
  const DEVICE_PATH_RESULT AtEnd = MeasureListPath(List.data(), List.size(), 12, &Size);
  EXPECT_STREQ(AtEnd.Message, "path has no end node before the list ends");
  EXPECT_EQ(Size, 0u);
  EXPECT_EQ(MeasureListPath(List.data(), List.size(), 13, &Size).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(MeasureListPath(List.data(), List.size(), 0, nullptr).Status, EFI_INVALID_PARAMETER);
}

class EncodeLoadOptionTest : public FirmwareTest {
 protected:
  // The encoder gets only boot services, for its allocation; the three other tables are null and
  // the tests here do not need them.
  DEVICE_PATH_TABLES Tables{nullptr, nullptr, nullptr, host::BootServices()};

  // The option's hex, or "error: MESSAGE at OFFSET".
  std::string Encode(const std::u16string &Text, const std::string &ListHex, const std::string &DataHex, BOOLEAN Prefix,
                     UINT32 Attributes = LOAD_OPTION_ACTIVE) {
    const std::vector<uint8_t> List = FromHex(ListHex), Data = FromHex(DataHex);
    // Neither output starts as null or zero, so the checks below show that a failed call clears
    // both.
    UINT8 *Option = reinterpret_cast<UINT8 *>(1);
    UINTN Size = 99;
    const DEVICE_PATH_RESULT Result = EncodeLoadOption(Attributes, Text.c_str(), List.data(), List.size(), Data.data(),
                                                       Data.size(), Prefix, &Tables, &Option, &Size);
    if (EFI_ERROR(Result.Status)) {
      EXPECT_EQ(Option, nullptr);
      EXPECT_EQ(Size, 0u);
      return std::string("error: ") + Result.Message + " at " + std::to_string(Result.Position);
    }
    // The hex is a copy, taken before the block goes back to the pool it came from.
    const std::string Bytes = Hex(Option, Size);
    Tables.BootServices->FreePool(Option);
    return Bytes;
  }
};

TEST_F(EncodeLoadOptionTest, BuildsWhatTheDecoderReads) {
  EXPECT_EQ(Encode(u"Boot", PathA + PathB, OptionalData, FALSE), Option());
  // The caller passes no variable attributes: with Prefix the encoder itself writes 7 in front.
  EXPECT_EQ(Encode(u"Boot", PathA + PathB, OptionalData, TRUE), "07000000" + Option());
  EXPECT_EQ(Encode(u"", PathB, "", FALSE, 0x109),
            "09010000"
            "0400"
            "0000"
            "7FFF0400");
  // Characters beyond ASCII are stored little-endian.
  EXPECT_EQ(Encode(u"\u00E9\u20AC", PathB, "", FALSE), Attributes +
                                                           "0400"
                                                           "E900AC200000"
                                                           "7FFF0400");
}

TEST_F(EncodeLoadOptionTest, RefusesAListThatIsNotWholePaths) {
  // Offsets in these errors count from the start of the list, not of the option, which has not
  // been built yet.
  EXPECT_EQ(Encode(u"Boot", "", "", FALSE), "error: empty file path list at 0");
  EXPECT_EQ(Encode(u"Boot", "01AA0400", "", FALSE), "error: path has no end node before the list ends at 4");
  EXPECT_EQ(Encode(u"Boot",
                   PathA + "01AA0800"
                           "7FFF",
                   "", FALSE),
            "error: node runs past FilePathListLength at 8");
  // FilePathListLength is 16 bits.
  std::string Long;
  // 65535 / 4 gives 16383 nodes, or 65532 bytes. The end node makes 65536, one more than the
  // length field can hold.
  for (int i = 0; i < 0xFFFF / 4; ++i) Long += "01AA0400";
  EXPECT_EQ(Encode(u"", Long + "7FFF0400", "", FALSE), "error: file path list longer than 65535 bytes at 65535");
  // Dropping 8 hex digits removes one node, which leaves 65532 bytes with the end node, the
  // largest multiple of 4 that fits. The size counts two digits a byte: 6 of header, 2 for the NUL
  // of the empty description, then the list.
  EXPECT_EQ(Encode(u"", Long.substr(8) + "7FFF0400", "", FALSE).size(), 2u * (6 + 2 + 0xFFFF - 3));
}

TEST_F(EncodeLoadOptionTest, AFailedAllocationLeavesNothing) {
  host::FailAllocation(1);
  // Encode also checks that the failed call returned no block and no size.
  EXPECT_EQ(Encode(u"Boot", PathB, "", FALSE), "error: out of memory at 0");
  // Turns the failure off again, so that it does not reach later allocations.
  host::FailAllocation(0);
}

TEST_F(EncodeLoadOptionTest, MissingArgumentsAreRefused) {
  // A list that is valid by itself, so each encoder call below is refused for its one bad
  // argument.
  const std::vector<uint8_t> List = FromHex(PathB);
  UINT8 *Option = nullptr;
  UINTN Size = 0;
  EXPECT_EQ(EncodeLoadOption(0, nullptr, List.data(), 4, nullptr, 0, FALSE, &Tables, &Option, &Size).Status,
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(EncodeLoadOption(0, u"", nullptr, 4, nullptr, 0, FALSE, &Tables, &Option, &Size).Status,
            EFI_INVALID_PARAMETER);
  // Null optional data is refused here because its size is 1; the other calls pass null with size
  // 0, and there it is not the fault under test.
  EXPECT_EQ(EncodeLoadOption(0, u"", List.data(), 4, nullptr, 1, FALSE, &Tables, &Option, &Size).Status,
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(EncodeLoadOption(0, u"", List.data(), 4, nullptr, 0, FALSE, nullptr, &Option, &Size).Status,
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(DecodeLoadOption(nullptr, 4, FALSE, nullptr).Status, EFI_INVALID_PARAMETER);
}

}  // namespace
