// The to-text and from-text protocols over the shared case tables: every node reader and writer case, and
// the whole-path cases, through the interfaces the entry point installed.
#include <gtest/gtest.h>

#include <algorithm>

#include "Convert.h"
#include "DevicePathText.h"
#include "NodeTextCases.h"
#include "PathCases.h"
#include "ServiceInterfaces.h"

namespace {

constexpr char EndOfPath[] = "7FFF0400";

// ---- Node cases

class ReaderCaseTest : public ServicesTestOf<std::tuple<ServicesBuild, ReaderCase>> {};

TEST_P(ReaderCaseTest, TextReadsToTheNodeAloneAndToThePath) {
  const ReaderCase &Case = std::get<1>(GetParam());
  const std::u16string Text = Case.Keyword + u"(" + Case.Parameters + u")";
  EFI_DEVICE_PATH_PROTOCOL *Node = FromText->ConvertTextToDeviceNode(Text.c_str());
  ASSERT_NE(Node, nullptr) << Utf8(Text);
  EXPECT_EQ(Hex(Node, NodeLength(Node)), Case.Node);
  Free(Node);
  EXPECT_EQ(TakePath(FromText->ConvertTextToDevicePath(Text.c_str())), Case.Node + EndOfPath);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderCaseTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(ReaderCases())),
                         BuildAndIndex<ReaderCase>);

// A case's node as its Length says: some cases hold bytes past it, which a path would take for the next node.
std::string OwnBytes(const std::string &NodeHex) {
  const std::vector<uint8_t> Bytes = FromHex(NodeHex);
  return Hex(Bytes.data(), std::min(Bytes.size(), NodeLength(Bytes.data())));
}

class WriterCaseTest : public ServicesTestOf<std::tuple<ServicesBuild, WriterCase>> {};

// A text that does not read back may also be one the path conversion replaces by the generic form (an empty
// file name, say); the protocols then give what DevicePathToText gives for the same node.
std::u16string ExpectedText(const WriterCase &Case, const std::vector<uint8_t> &Path) {
  if (Case.ReadsBack) return Case.Text;
  const DEVICE_PATH_TABLES Tables = convert::HostTables();
  const convert::Outcome Out = convert::ToText(Tables, Path, Case.DisplayOnly, Case.AllowShortcuts);
  return Out.Returned ? Out.Text : u"<failed>";
}

TEST_P(WriterCaseTest, NodeAndPathGiveTheWritersText) {
  const WriterCase &Case = std::get<1>(GetParam());
  const std::vector<uint8_t> Node = FromHex(Case.Node);
  const std::vector<uint8_t> Path = FromHex(OwnBytes(Case.Node) + EndOfPath);
  const std::string Expected = Utf8(ExpectedText(Case, Path));
  EXPECT_EQ(TakeText(ToText->ConvertDeviceNodeToText(AsPath(Node), Case.DisplayOnly, Case.AllowShortcuts)), Expected);
  EXPECT_EQ(TakeText(ToText->ConvertDevicePathToText(AsPath(Path), Case.DisplayOnly, Case.AllowShortcuts)), Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterCaseTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(WriterCases())),
                         BuildAndIndex<WriterCase>);

// ---- Whole-path cases

class FromTextCaseTest : public ServicesTestOf<std::tuple<ServicesBuild, FromTextCase>> {};

TEST_P(FromTextCaseTest, BuildsThePath) {
  const FromTextCase &Case = std::get<1>(GetParam());
  EXPECT_EQ(TakePath(FromText->ConvertTextToDevicePath(Case.Text.c_str())), Case.Path);
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTextCaseTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(FromTextCases())),
                         BuildAndIndex<FromTextCase>);

class FromTextErrorTest : public ServicesTestOf<std::tuple<ServicesBuild, FromTextError>> {};

TEST_P(FromTextErrorTest, TextThatDoesNotParseGivesNull) {
  const FromTextError &Case = std::get<1>(GetParam());
  EXPECT_EQ(FromText->ConvertTextToDevicePath(Case.Text.c_str()), nullptr);
  // An end node on its own is a node (EndNodeAloneReadsAndWritesInTheGenericForm); any other fault is one
  // for the node form too.
  if (Case.Message == "end-of-path node inside the path") return;
  EXPECT_EQ(FromText->ConvertTextToDeviceNode(Case.Text.c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FromTextErrorTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(FromTextErrors())),
                         BuildAndIndex<FromTextError>);

class ToTextCaseTest : public ServicesTestOf<std::tuple<ServicesBuild, ToTextCase>> {};

TEST_P(ToTextCaseTest, WritesThePathWhateverTheFlags) {
  const ToTextCase &Case = std::get<1>(GetParam());
  const std::vector<uint8_t> Path = FromHex(Case.Path);
  for (const BOOLEAN DisplayOnly : {FALSE, TRUE})
    for (const BOOLEAN AllowShortcuts : {FALSE, TRUE})
      EXPECT_EQ(TakeText(ToText->ConvertDevicePathToText(AsPath(Path), DisplayOnly, AllowShortcuts)), Utf8(Case.Text));
}

INSTANTIATE_TEST_SUITE_P(Cases, ToTextCaseTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(ToTextCases())),
                         BuildAndIndex<ToTextCase>);

// The malformed paths whose fault the unsized walk meets before any end node: the others lack an end node
// inside their buffer (which an unsized caller cannot express) or have bytes after it (which the walk
// never reaches).
std::vector<ToTextError> UnsizedErrors() {
  std::vector<ToTextError> Cases;
  for (const ToTextError &Case : ToTextErrors())
    if (Case.Message == "node Length below 4" || Case.Message == "end-of-path node Length is not 4")
      Cases.push_back(Case);
  return Cases;
}

class ToTextErrorTest : public ServicesTestOf<std::tuple<ServicesBuild, ToTextError>> {};

TEST_P(ToTextErrorTest, MalformedPathGivesNull) {
  const std::vector<uint8_t> Path = FromHex(std::get<1>(GetParam()).Path);
  EXPECT_EQ(ToText->ConvertDevicePathToText(AsPath(Path), FALSE, TRUE), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToTextErrorTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(UnsizedErrors())),
                         BuildAndIndex<ToTextError>);

// ---- What only the protocols have: NULL arguments, unsized nodes and paths, node-only texts.

using ConversionTest = ServicesTest;

TEST_P(ConversionTest, NullArgumentsGiveNull) {
  EXPECT_EQ(ToText->ConvertDeviceNodeToText(nullptr, FALSE, FALSE), nullptr);
  EXPECT_EQ(ToText->ConvertDevicePathToText(nullptr, FALSE, FALSE), nullptr);
  EXPECT_EQ(FromText->ConvertTextToDeviceNode(nullptr), nullptr);
  EXPECT_EQ(FromText->ConvertTextToDevicePath(nullptr), nullptr);
}

TEST_P(ConversionTest, NodeWithLengthBelowFourGivesNull) {
  for (const char *Node : {"01AA0000", "01AA0100", "01AA0300", "7F010000"})
    EXPECT_EQ(ToText->ConvertDeviceNodeToText(AsPath(FromHex(Node)), FALSE, FALSE), nullptr) << Node;
}

TEST_P(ConversionTest, NodeTextIsExactlyOneNode) {
  // A file path reads as its node; a text of several nodes or instances, or of none, is no node.
  EFI_DEVICE_PATH_PROTOCOL *Node = FromText->ConvertTextToDeviceNode(u"\\a.b");
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Hex(Node, NodeLength(Node)), "04040E005C0061002E0062000000");
  Free(Node);
  for (const char16_t *Text : {u"", u"/", u"Msg(11)/Msg(11)", u"Msg(11),Msg(11)", u"Msg(11)/", u"/Msg(11)"})
    EXPECT_EQ(FromText->ConvertTextToDeviceNode(Text), nullptr) << Utf8(Text);
}

TEST_P(ConversionTest, EndNodeAloneReadsAndWritesInTheGenericForm) {
  // Inside a path text the end node is refused (it would cut the path short); as a node it reads back.
  const std::vector<uint8_t> End = FromHex(EndOfPath);
  EXPECT_EQ(TakeText(ToText->ConvertDeviceNodeToText(AsPath(End), FALSE, FALSE)), "Path(127,255)");
  EFI_DEVICE_PATH_PROTOCOL *Node = FromText->ConvertTextToDeviceNode(u"Path(127,255)");
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Hex(Node, NodeLength(Node)), EndOfPath);
  Free(Node);
  EXPECT_EQ(FromText->ConvertTextToDevicePath(u"Path(127,255)"), nullptr);
}

TEST_P(ConversionTest, NodeTextStopsAtTheNodesLength) {
  // What follows the node is not read: here a second node that would be malformed.
  const std::vector<uint8_t> Bytes = FromHex(
      "01AA0500FF"
      "01AA0000");
  EXPECT_EQ(TakeText(ToText->ConvertDeviceNodeToText(AsPath(Bytes), FALSE, FALSE)), "Path(1,170,FF)");
}

INSTANTIATE_TEST_SUITE_P(Builds, ConversionTest, PCIHOOK_SERVICES_BUILDS, BuildName);

// ---- Every allocation of a conversion failing in turn.

// Fails the first, second, ... allocation of Run until it succeeds; each failed run must give NULL and leave
// the pool empty. Returns how many runs failed.
template <typename Convert>
uint64_t FailEachAllocation(Convert Run) {
  uint64_t Failures = 0;
  for (uint64_t Nth = 1; Nth < 10000; ++Nth) {
    host::FailAllocation(Nth);
    void *Output = Run();
    host::FailAllocation(0);
    if (Output != nullptr) {
      host::BootServices()->FreePool(Output);
      return Failures;
    }
    ++Failures;
    EXPECT_EQ(host::Pool().LiveBlocks, 0u) << "after failing allocation " << Nth;
    if (host::Pool().LiveBlocks != 0) break;
  }
  ADD_FAILURE() << "the conversion never succeeded";
  return Failures;
}

// Every writer case's node in one path, instances every tenth node: the text and its pieces grow many times.
std::vector<uint8_t> AllWriterNodes() {
  std::string Hex;
  for (size_t i = 0; i < WriterCases().size(); ++i)
    Hex += OwnBytes(WriterCases()[i].Node) + (i % 10 == 9 ? "7F010400" : "");
  return FromHex(Hex + EndOfPath);
}

// Every reader case's text in one path text.
std::u16string AllReaderTexts() {
  std::u16string Text = u"HardwarePath(5,0A0B)/\\EFI\\BOOT\\BOOTX64.EFI";
  for (size_t i = 0; i < ReaderCases().size(); ++i)
    Text += (i % 10 == 9 ? u"," : u"/") + ReaderCases()[i].Keyword + u"(" + ReaderCases()[i].Parameters + u")";
  return Text;
}

using AllocationFailureTest = ServicesTest;

TEST_P(AllocationFailureTest, PathToTextLeavesNothingAtAnyFailure) {
  const std::vector<uint8_t> Path = AllWriterNodes();
  EXPECT_GT(FailEachAllocation([&] { return ToText->ConvertDevicePathToText(AsPath(Path), FALSE, TRUE); }), 3u);
}

TEST_P(AllocationFailureTest, NodeToTextLeavesNothingAtAnyFailure) {
  const std::vector<uint8_t> Node = FromHex(
      "0404"
      "1000"
      "4100420043004400450046000000");
  EXPECT_GT(FailEachAllocation([&] { return ToText->ConvertDeviceNodeToText(AsPath(Node), FALSE, TRUE); }), 0u);
}

TEST_P(AllocationFailureTest, TextToPathLeavesNothingAtAnyFailure) {
  const std::u16string Text = AllReaderTexts();
  EXPECT_GT(FailEachAllocation([&] { return FromText->ConvertTextToDevicePath(Text.c_str()); }), 10u);
}

TEST_P(AllocationFailureTest, TextToNodeLeavesNothingAtAnyFailure) {
  // The result only: a short text is copied to the stack, the reader builds its node in the conversion's
  // room, and a file path has no reader.
  EXPECT_GE(FailEachAllocation([&] { return FromText->ConvertTextToDeviceNode(u"HardwarePath(5,0A0B)"); }), 1u);
  EXPECT_GE(FailEachAllocation([&] { return FromText->ConvertTextToDeviceNode(u"\\EFI\\BOOT\\BOOTX64.EFI"); }), 1u);
}

INSTANTIATE_TEST_SUITE_P(Builds, AllocationFailureTest, PCIHOOK_SERVICES_BUILDS, BuildName);

}  // namespace
