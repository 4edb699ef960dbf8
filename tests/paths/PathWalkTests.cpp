// The node-by-node walk: its records put together give exactly DevicePathToText's text, each record carries
// the node's place, header, names and form, and a malformed path stops the walk where DevicePathToText
// stops, with the same problem.
#include <gtest/gtest.h>

#include <tuple>

#include "../devicepath/TextLibraries.h"
#include "BootPathCorpus.h"
#include "Convert.h"
#include "DevicePathWalk.h"
#include "HexText.h"

namespace {

// A record as the test keeps it, after the walk has freed the text.
struct Seen {
  UINTN Offset;
  // Bytes of the record that lie inside the path. It equals Length for a well-formed node and is
  // smaller when the header claims more than the path has left.
  UINTN Size;
  UINT16 Length;
  UINT8 Type;
  UINT8 SubType;
  UINT8 Mark;
  bool Generic;
  std::string TypeName;
  std::string KindName;
  std::string Text;
  std::string Problem;
};

// A null name becomes "-", since a std::string must not be built from a null pointer. An empty
// name would stay empty, so the two remain distinct.
std::string Named(const CHAR8 *Name) { return Name == nullptr ? "-" : Name; }

struct Walked {
  DEVICE_PATH_RESULT Result;
  std::vector<Seen> Records;
};

// Visit captures nothing, so it converts to a plain function pointer, and the record list reaches
// it through Context. Records seen before an error stay in Out.Records, which is what the
// malformed cases look at.
Walked Walk(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, BOOLEAN DisplayOnly = FALSE,
            BOOLEAN AllowShortcuts = TRUE) {
  Walked Out{};
  const auto Visit = [](VOID *Context, const DEVICE_PATH_NODE_RECORD *Record) -> BOOLEAN {
    // Everything is copied here, inside the callback. The text is taken by TextLength, and a null
    // text becomes "<null>", so a malformed record differs from the path end, whose text is empty.
    static_cast<std::vector<Seen> *>(Context)->push_back(
        Seen{Record->Offset, Record->Size, Record->Length, Record->Type, Record->SubType, Record->Mark,
             Record->Generic != FALSE, Named(Record->TypeName), Named(Record->KindName),
             Record->Text == nullptr ? "<null>" : Utf8(std::u16string(Record->Text, Record->TextLength)),
             Named(Record->Problem)});
    return TRUE;
  };
  Out.Result = WalkDevicePath(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()), Path.size(), DisplayOnly,
                              AllowShortcuts, &Tables, Visit, &Out.Records);
  return Out;
}

// The whole-path text put together from the records, as DevicePathToText joins nodes.
std::string Joined(const std::vector<Seen> &Records) {
  std::string Text;
  bool AfterNode = false;
  // The slash goes only between two nodes of one instance: PciRoot(0x0), Pci(0x1,0x0), the
  // instance end "," and Path(32,255,ABCD) join to PciRoot(0x0)/Pci(0x1,0x0),Path(32,255,ABCD).
  // Path-end and malformed records add nothing.
  for (const Seen &Record : Records) {
    if (Record.Mark == NODE_RECORD_NODE) {
      Text += (AfterNode ? "/" : "") + Record.Text;
      AfterNode = true;
    } else if (Record.Mark == NODE_RECORD_INSTANCE_END) {
      Text += Record.Text;
      AfterNode = false;
    }
  }
  return Text;
}

// A failed conversion comes back as "error: " and its message, not as empty text, so a comparison
// with joined records fails and shows why.
std::string ToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, BOOLEAN DisplayOnly,
                   BOOLEAN AllowShortcuts) {
  const convert::Outcome Out = convert::ToText(Tables, Path, DisplayOnly != FALSE, AllowShortcuts != FALSE);
  if (!Out.Succeeded) return std::string("error: ") + Out.Result.Message;
  return Utf8(Out.Text);
}

const std::vector<BootPathEntry> &Corpus() {
  // The function static is filled at first use, whatever the order in which static objects are set
  // up, and the tests share that one reading.
  static const std::vector<BootPathEntry> Entries = ReadBootPathCorpus(PCIHOOK_BOOT_PATH_CORPUS);
  return Entries;
}

class WalkCorpusTest : public FirmwareTest,
                       public ::testing::WithParamInterface<std::tuple<TextLibrary, BootPathEntry>> {};

// The corpus holds the paths people meet; every flag pair is tried, since the forms and the generic
// fallback depend on them.
TEST_P(WalkCorpusTest, RecordsJoinToTheWholePathText) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const BootPathEntry &Entry = std::get<1>(GetParam());
  // An entry that could not be read carries its error to here, so it fails under its own test
  // before its bytes are used.
  ASSERT_TRUE(Entry.Error.empty()) << Entry.Error;
  const std::vector<uint8_t> Path = FromHex(Entry.Bytes);
  for (const BOOLEAN DisplayOnly : {FALSE, TRUE}) {
    for (const BOOLEAN AllowShortcuts : {FALSE, TRUE}) {
      const Walked Result = Walk(Tables, Path, DisplayOnly, AllowShortcuts);
      ASSERT_EQ(Result.Result.Status, EFI_SUCCESS) << Result.Result.Message;
      EXPECT_EQ(Joined(Result.Records), ToText(Tables, Path, DisplayOnly, AllowShortcuts))
          << Entry.Name << " DisplayOnly " << int(DisplayOnly) << " AllowShortcuts " << int(AllowShortcuts);
      // Records tile the path: each starts where the one before ended, the last is the end node.
      UINTN Next = 0;
      for (const Seen &Record : Result.Records) {
        EXPECT_EQ(Record.Offset, Next);
        // The step is the header's Length, so a first node of 12 bytes must be followed by a
        // record at offset 12. The end node counts too, which is why Next must finish at the
        // path's full size.
        Next += Record.Length;
      }
      EXPECT_EQ(Next, Path.size());
      EXPECT_EQ(Result.Records.back().Mark, NODE_RECORD_PATH_END);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, WalkCorpusTest, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(Corpus())),
                         LibraryAndIndex<BootPathEntry>);

using WalkTest = LibraryTest;

TEST_P(WalkTest, EachRecordCarriesTheNodesPlaceHeaderNamesAndForm) {
  // Length is stored low byte first, so 0C00 is 12 and the next node starts at offset 12, the one
  // after at 12 + 6 = 18. Names and form are independent: the controller node has both names but
  // takes the generic form, whose numbers are decimal (0x20 gives 32).
  const std::vector<uint8_t> Path = FromHex(
      "02010C00D041030A00000000"  // PciRoot(0x0)
      "010106000001"              // Pci(0x1,0x0)
      "010506000A0B"              // a controller node whose Length its writer cannot take
      "7F010400"
      "20FF0600ABCD"  // a Type without a name
      "7FFF0400");
  const Walked Result = Walk(Tables, Path);
  ASSERT_EQ(Result.Result.Status, EFI_SUCCESS);
  const std::vector<std::tuple<UINTN, UINT16, UINT8, UINT8, UINT8, bool, std::string, std::string, std::string>>
      Expected = {
          {0, 12, 0x02, 0x01, NODE_RECORD_NODE, false, "ACPI", "ACPI", "PciRoot(0x0)"},
          {12, 6, 0x01, 0x01, NODE_RECORD_NODE, false, "Hardware", "PCI", "Pci(0x1,0x0)"},
          {18, 6, 0x01, 0x05, NODE_RECORD_NODE, true, "Hardware", "Controller", "Path(1,5,0A0B)"},
          {24, 4, 0x7F, 0x01, NODE_RECORD_INSTANCE_END, false, "End", "End of instance", ","},
          {28, 6, 0x20, 0xFF, NODE_RECORD_NODE, true, "-", "-", "Path(32,255,ABCD)"},
          {34, 4, 0x7F, 0xFF, NODE_RECORD_PATH_END, false, "End", "End of path", ""},
      };
  // The counts must match before the loop, which indexes both lists with the same i.
  ASSERT_EQ(Result.Records.size(), Expected.size());
  for (size_t i = 0; i < Expected.size(); ++i) {
    const Seen &R = Result.Records[i];
    EXPECT_EQ(std::make_tuple(R.Offset, R.Length, R.Type, R.SubType, R.Mark, R.Generic, R.TypeName, R.KindName, R.Text),
              Expected[i])
        << "record " << i;
    EXPECT_EQ(R.Size, R.Length);
    EXPECT_EQ(R.Problem, "-");
  }
}

struct MalformedCase {
  std::string Path;  // hex
  // Well-formed records the visitor gets before the malformed one.
  size_t GoodRecords;
  UINTN Offset;  // of the malformed record
  UINTN Size;    // its bytes inside the path
  // The Length the header claims, or 0 when fewer than 4 bytes are left and there is no whole
  // header to read it from.
  UINT16 Length;
};

// GoogleTest finds this by argument-dependent lookup and prints the hex path for a failing case.
void PrintTo(const MalformedCase &Case, std::ostream *Out) { *Out << Case.Path; }

// In the case with Length 9, the path has 10 bytes and the end node starts at offset 6, so only 4
// bytes are left: Size is 4 while Length stays 9.
const MalformedCase MalformedCases[] = {
    {"", 0, 0, 0, 0},
    {"01AA0400", 1, 4, 0, 0},
    {"01AA0400"
     "7FFF04",
     1, 4, 3, 0},
    {"01AA0100"
     "7FFF0400",
     0, 0, 4, 1},
    {"0101060000017FFF"
     "0900",
     1, 6, 4, 9},
    {"7FFF050000", 0, 0, 5, 5},
    // Trailing bytes are shown at their own offset, after the end node.
    {"7FFF0400"
     "AABB",
     1, 4, 2, 0},
};

class WalkMalformedTest : public FirmwareTest,
                          public ::testing::WithParamInterface<std::tuple<TextLibrary, MalformedCase>> {};

TEST_P(WalkMalformedTest, StopsWhereToTextStopsWithTheSameProblem) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const MalformedCase &Case = std::get<1>(GetParam());
  const std::vector<uint8_t> Path = FromHex(Case.Path);
  // The expected problem comes from the converter itself, so the table holds no messages. The
  // flags here must match Walk's defaults, FALSE and TRUE.
  const DEVICE_PATH_RESULT Expected = convert::ToText(Tables, Path, false, true).Result;
  ASSERT_TRUE(EFI_ERROR(Expected.Status));
  const Walked Result = Walk(Tables, Path);
  EXPECT_EQ(Result.Result.Status, Expected.Status);
  EXPECT_STREQ(Result.Result.Message, Expected.Message);
  EXPECT_EQ(Result.Result.Position, Expected.Position);
  // The malformed record is reported too, after the good ones. The check is fatal because back()
  // needs a record.
  ASSERT_EQ(Result.Records.size(), Case.GoodRecords + 1);
  const Seen &Bad = Result.Records.back();
  EXPECT_EQ(Bad.Mark, NODE_RECORD_MALFORMED);
  EXPECT_EQ(Bad.Problem, Expected.Message);
  EXPECT_EQ(Bad.Offset, Case.Offset);
  EXPECT_EQ(Bad.Offset, Expected.Position);
  EXPECT_EQ(Bad.Size, Case.Size);
  EXPECT_EQ(Bad.Length, Case.Length);
  EXPECT_EQ(Bad.Text, "<null>");
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkMalformedTest,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(MalformedCases)),
                         LibraryAndIndex<MalformedCase>);

TEST_P(WalkTest, AVisitorThatSaysStopEndsTheWalkAndLeavesNoBlock) {
  const std::vector<uint8_t> Path = FromHex("01AA040001BB04007FFF0400");
  UINTN Calls = 0;
  const auto StopAtOnce = [](VOID *Context, const DEVICE_PATH_NODE_RECORD *) -> BOOLEAN {
    ++*static_cast<UINTN *>(Context);
    return FALSE;
  };
  const DEVICE_PATH_RESULT Result = WalkDevicePath(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()),
                                                   Path.size(), FALSE, TRUE, &Tables, StopAtOnce, &Calls);
  // The walk stops at the first of three nodes, so the position is that record's offset, 0, and
  // the visitor is not called again. The record's text must be freed on this way out as well.
  EXPECT_EQ(Result.Status, EFI_ABORTED);
  EXPECT_EQ(Result.Position, 0u);
  EXPECT_EQ(Calls, 1u);
  EXPECT_EQ(host::Pool().LiveBlocks, 0u);
}

// A node of 600 data bytes makes the text grow past its first block.
TEST_P(WalkTest, AFailedAllocationIsReportedAndLeavesNoBlock) {
  // 5C02 is Length 0x025C = 604, the 4 header bytes and 600 of data. The generic text needs two
  // hex digits a byte, 1212 characters with "Path(1,170," and ")".
  const std::vector<uint8_t> Path = FromHex("01AA5C02" + std::string(2 * 600, 'E') + "7FFF0400");
  uint64_t Failures = 0;
  // Each round fails a later allocation, until Nth lies past the last one the walk makes and the
  // walk succeeds. That ends the loop, after the block count has been checked for the successful
  // run too.
  for (uint64_t Nth = 1;; ++Nth) {
    host::FailAllocation(Nth);
    const Walked Result = Walk(Tables, Path);
    host::FailAllocation(0);
    EXPECT_EQ(host::Pool().LiveBlocks, 0u) << Nth;
    if (!EFI_ERROR(Result.Result.Status)) break;
    EXPECT_EQ(Result.Result.Status, EFI_OUT_OF_RESOURCES);
    ++Failures;
  }
  // At least the first block and one growth must have failed, or the growing path was not
  // exercised.
  EXPECT_GE(Failures, 2u);
}

TEST_P(WalkTest, MissingArgumentsAreRefused) {
  const uint8_t End[] = {0x7F, 0xFF, 4, 0};
  const auto *Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(End);
  const auto Visit = [](VOID *, const DEVICE_PATH_NODE_RECORD *) -> BOOLEAN { return TRUE; };
  // Each call nulls one of path, tables and visitor and keeps the other two valid, so the refusal
  // can be traced to that argument.
  EXPECT_EQ(WalkDevicePath(nullptr, 4, FALSE, TRUE, &Tables, Visit, nullptr).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(WalkDevicePath(Path, 4, FALSE, TRUE, nullptr, Visit, nullptr).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(WalkDevicePath(Path, 4, FALSE, TRUE, &Tables, nullptr, nullptr).Status, EFI_INVALID_PARAMETER);
}

INSTANTIATE_TEST_SUITE_P(Libraries, WalkTest, PCIHOOK_LIBRARIES, LibraryName);

// A kind the library writes must have a name, or the annotated view would show it as unknown.
TEST(NodeNames, EveryKindTheLibraryWritesIsNamed) {
  // A row with a null Writer ends the table.
  for (const NODE_WRITER_ROW *Row = NodeWriterTable; Row->Writer != nullptr; ++Row) {
    EXPECT_NE(DeviceNodeTypeName(Row->Type), nullptr) << int(Row->Type);
    EXPECT_NE(DeviceNodeKindName(Row->Type, Row->SubType), nullptr) << int(Row->Type) << "," << int(Row->SubType);
  }
  // Unknown values give null, not a placeholder: a type without a name, then a known type with an
  // unknown subtype, then an end subtype that is neither 0x01 nor 0xFF.
  EXPECT_EQ(DeviceNodeTypeName(0x20), nullptr);
  EXPECT_EQ(DeviceNodeKindName(0x01, 0x07), nullptr);
  EXPECT_EQ(DeviceNodeKindName(0x7F, 0x02), nullptr);
}

}  // namespace
