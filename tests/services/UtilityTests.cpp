// The utilities protocol: its NULL-argument rules, sizes, joins and instances over small fixture paths,
// CreateDeviceNode's lengths, the size limit of an unsized walk, and a failing pool.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

#include "ServiceInterfaces.h"

namespace {

// Fixture nodes and paths (hex): HardwarePath(5,0A0B), Msg(11), the end nodes.
const std::string Hw = "010506000A0B", Msg = "030B0400", End = "7FFF0400", Inst = "7F010400";
// 6 + 4 = 10 bytes, the size SizeOfOneNode expects.
const std::string P = Hw + End;                   // one node
const std::string Q = Msg + End;                  // another
// Inst closes the first instance and End the whole path: 6 + 4 + 4 + 4 = 18 bytes.
const std::string M = Hw + Inst + Msg + End;      // two instances
// A walk that simply added this Length would stay on the same node for ever.
const std::string Bad = Hw + "01AA0000" + End;    // a node of Length 0 after a good one
// Less than the 4 bytes of a node's own header, so no valid node can have it.
const std::string Short = "01AA0300" + End;       // Length 3
// The end node carries two bytes of data, so the path is 12 bytes long. It tells code that uses
// the end node's Length from code that assumes 4.
const std::string LongEnd = Hw + "7FFF0600AAAA";  // an end node of Length 6

// Size, Duplicate and MultiInstance take First alone; the Append operations take both arguments.
enum class Utility { Size, Duplicate, AppendPath, AppendNode, AppendInstance, MultiInstance };

struct UtilityCase {
  const char *Name;
  Utility Operation;
  std::optional<std::string> First, Second;  // nullopt: a NULL argument
  std::string Expected;                      // path hex or "NULL"; a number for Size; TRUE or FALSE
};

void PrintTo(const UtilityCase &Case, std::ostream *Out) { *Out << Case.Name; }

// Three rules run through the table. A path or node append drops the first path's end node and
// joins on to its last instance, so M and Q give Hw, Inst, Msg, Msg, End. An instance append puts
// Inst where that end node was. A malformed argument gives NULL, 0 or FALSE, even where the fault
// comes after an instance end that would already have answered TRUE. NULL with NULL gives a lone
// end node for the path and node appends but NULL for an instance append.
const std::vector<UtilityCase> &UtilityCases() {
  static const std::vector<UtilityCase> Cases = {
      {"SizeOfNull", Utility::Size, {}, {}, "0"},
      {"SizeOfEndOnly", Utility::Size, End, {}, "4"},
      {"SizeOfOneNode", Utility::Size, P, {}, "10"},
      {"SizeOfTwoInstances", Utility::Size, M, {}, "18"},
      {"SizeCountsTheEndNodesLength", Utility::Size, LongEnd, {}, "12"},
      {"SizeOfLengthZero", Utility::Size, Bad, {}, "0"},
      {"SizeOfLengthThree", Utility::Size, Short, {}, "0"},

      {"DuplicateNull", Utility::Duplicate, {}, {}, "NULL"},
      {"DuplicateOneNode", Utility::Duplicate, P, {}, P},
      {"DuplicateTwoInstances", Utility::Duplicate, M, {}, M},
      {"DuplicateKeepsTheEndNode", Utility::Duplicate, LongEnd, {}, LongEnd},
      {"DuplicateMalformed", Utility::Duplicate, Bad, {}, "NULL"},

      {"AppendNullToNull", Utility::AppendPath, {}, {}, End},
      {"AppendNullSecond", Utility::AppendPath, P, {}, P},
      {"AppendNullFirst", Utility::AppendPath, {}, Q, Q},
      {"AppendTwoPaths", Utility::AppendPath, P, Q, Hw + Msg + End},
      {"AppendToTwoInstances", Utility::AppendPath, M, Q, Hw + Inst + Msg + Msg + End},
      {"AppendEndOnlyPaths", Utility::AppendPath, End, End, End},
      {"AppendDropsFirstsEndWhateverItsLength", Utility::AppendPath, LongEnd, Q, Hw + Msg + End},
      {"AppendMalformedFirst", Utility::AppendPath, Bad, Q, "NULL"},
      {"AppendMalformedSecond", Utility::AppendPath, P, Bad, "NULL"},
      {"AppendMalformedAlone", Utility::AppendPath, {}, Short, "NULL"},

      {"NodeNullToNull", Utility::AppendNode, {}, {}, End},
      {"NodeNull", Utility::AppendNode, P, {}, P},
      {"NodeToNullPath", Utility::AppendNode, {}, Msg, Msg + End},
      {"NodeBeforeTheEnd", Utility::AppendNode, P, Msg, Hw + Msg + End},
      {"NodeToEndOnly", Utility::AppendNode, End, Hw, Hw + End},
      {"NodeToTwoInstances", Utility::AppendNode, M, Hw, Hw + Inst + Msg + Hw + End},
      {"NodeOfLengthTwo", Utility::AppendNode, P, "01AA0200", "NULL"},
      {"NodeToMalformedPath", Utility::AppendNode, Bad, Msg, "NULL"},

      {"InstanceNullBoth", Utility::AppendInstance, {}, {}, "NULL"},
      {"InstanceNull", Utility::AppendInstance, P, {}, "NULL"},
      {"InstanceToNullPath", Utility::AppendInstance, {}, Q, Q},
      {"InstanceAfterPath", Utility::AppendInstance, P, Q, Hw + Inst + Msg + End},
      {"InstanceAfterTwo", Utility::AppendInstance, M, P, Hw + Inst + Msg + Inst + Hw + End},
      {"InstanceAfterEndOnly", Utility::AppendInstance, End, Q, Inst + Msg + End},
      {"InstanceMalformedPath", Utility::AppendInstance, Bad, Q, "NULL"},
      {"InstanceMalformed", Utility::AppendInstance, P, Short, "NULL"},

      {"MultiNull", Utility::MultiInstance, {}, {}, "FALSE"},
      {"MultiOneInstance", Utility::MultiInstance, P, {}, "FALSE"},
      {"MultiEndOnly", Utility::MultiInstance, End, {}, "FALSE"},
      {"MultiTwoInstances", Utility::MultiInstance, M, {}, "TRUE"},
      {"MultiEmptyInstances", Utility::MultiInstance, Inst + End, {}, "TRUE"},
      {"MultiMalformedAfterInstance", Utility::MultiInstance, Hw + Inst + "01AA0000" + End, {}, "FALSE"},
  };
  return Cases;
}

// An argument in its own exact-size block, so a read past it is caught under the sanitizers.
struct Argument {
  std::vector<uint8_t> Bytes;
  // Kept apart from Bytes, because an empty vector's data() need not be NULL and so cannot stand
  // for a missing argument.
  bool Null;
  // The parameter hides the Hex function of the same name inside this constructor.
  explicit Argument(const std::optional<std::string> &Hex)
      : Bytes(Hex ? FromHex(*Hex) : std::vector<uint8_t>{}), Null(!Hex) {}
  // Points into Bytes, so it is good only while this Argument lives and its vector is left alone.
  const EFI_DEVICE_PATH_PROTOCOL *Path() const { return Null ? nullptr : AsPath(Bytes); }
};

// Pairs each row with each build; SetUp picks the interfaces from the tuple's first element.
class UtilityCaseTest : public ServicesTestOf<std::tuple<ServicesBuild, UtilityCase>> {};

// Every answer is turned into text, so one table and one comparison serve operations that return a
// size, a path or a boolean.
TEST_P(UtilityCaseTest, AnswersAsTheCaseSays) {
  const UtilityCase &Case = std::get<1>(GetParam());
  // Both are locals of the test and so outlive the call that borrows their bytes.
  const Argument First(Case.First), Second(Case.Second);
  const EFI_DEVICE_PATH_UTILITIES_PROTOCOL &U = *Utilities;
  std::string Answer;
  switch (Case.Operation) {
    case Utility::Size:
      Answer = std::to_string(U.GetDevicePathSize(First.Path()));
      break;
    case Utility::Duplicate:
      // TakePath frees the returned block once its hex is taken, and turns a NULL result into the
      // "NULL" of the table.
      Answer = TakePath(U.DuplicateDevicePath(First.Path()));
      break;
    case Utility::AppendPath:
      Answer = TakePath(U.AppendDevicePath(First.Path(), Second.Path()));
      break;
    case Utility::AppendNode:
      Answer = TakePath(U.AppendDeviceNode(First.Path(), Second.Path()));
      break;
    case Utility::AppendInstance:
      Answer = TakePath(U.AppendDevicePathInstance(First.Path(), Second.Path()));
      break;
    case Utility::MultiInstance:
      Answer = U.IsDevicePathMultiInstance(First.Path()) ? "TRUE" : "FALSE";
      break;
  }
  EXPECT_EQ(Answer, Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UtilityCaseTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(UtilityCases())),
                         [](const auto &Info) {
                           return NameOf(std::get<0>(Info.param)) + "_" + std::get<1>(Info.param).Name;
                         });

// ---- GetNextDevicePathInstance

struct InstanceWalk {
  std::string Path;
  std::vector<std::string> Instances;  // each as its own path, in order
};

void PrintTo(const InstanceWalk &Case, std::ostream *Out) { *Out << Case.Path; }

// Each instance comes back with a full end node in place of its Inst, so M gives P and then Q. An
// instance without nodes still counts: Inst, Inst, End is three instances, each a lone End.
const InstanceWalk InstanceWalks[] = {
    {End, {End}},
    {P, {P}},
    {M, {P, Q}},
    {Inst + Inst + End, {End, End, End}},
    {Hw + Msg + Inst + Inst + Msg + End, {Hw + Msg + End, End, Q}},
};

class InstanceWalkTest : public ServicesTestOf<std::tuple<ServicesBuild, InstanceWalk>> {};

TEST_P(InstanceWalkTest, GivesEachInstanceAndEndsWithNull) {
  const InstanceWalk &Case = std::get<1>(GetParam());
  const std::vector<uint8_t> Bytes = FromHex(Case.Path);
  // The method takes a pointer to a non-const path pointer, which it moves along the path; hence
  // the cast.
  auto *Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(AsPath(Bytes));
  std::vector<std::string> Instances;
  // Allows one instance more than expected: enough for a surplus one to show in the final
  // comparison, while a walk that never ends is still cut off.
  while (Remaining != nullptr && Instances.size() <= Case.Instances.size()) {
    // A value none of the paths has, so a Size left unwritten is noticed.
    UINTN Size = 99;
    EFI_DEVICE_PATH_PROTOCOL *Instance = Utilities->GetNextDevicePathInstance(&Remaining, &Size);
    ASSERT_NE(Instance, nullptr);
    Instances.push_back(TakePath(Instance));
    // Hex has two digits a byte: P is 20 digits and 10 bytes.
    EXPECT_EQ(Size, Instances.back().size() / 2) << "the copy's size";
    if (Remaining != nullptr) {
      const auto *At = reinterpret_cast<const uint8_t *>(Remaining);
      // The walk must go on in the caller's own bytes, not in the returned copy, which TakePath
      // has already freed. It is strictly past the start because an instance takes up at least its
      // 4-byte end node.
      EXPECT_TRUE(At > Bytes.data() && At < Bytes.data() + Bytes.size()) << "the next instance lies in the path";
    }
  }
  EXPECT_EQ(Instances, Case.Instances);
}

// The walks have no names, so the index serves instead. It runs through the whole product: the
// five walks are Host_0 to Host_4, and the image's go on from Image_5.
INSTANTIATE_TEST_SUITE_P(Cases, InstanceWalkTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(InstanceWalks)),
                         BuildAndIndex<InstanceWalk>);

using UtilityTest = ServicesTest;

TEST_P(UtilityTest, NextInstanceNullArgumentsGiveNull) {
  const std::vector<uint8_t> Bytes = FromHex(M);
  auto *Path = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(AsPath(Bytes));
  UINTN Size = 99;
  EXPECT_EQ(Utilities->GetNextDevicePathInstance(nullptr, &Size), nullptr);
  EXPECT_EQ(Size, 0u);
  // Without a place for the size the call gives nothing and leaves the path pointer alone, whereas
  // a malformed path sets it to NULL.
  EXPECT_EQ(Utilities->GetNextDevicePathInstance(&Path, nullptr), nullptr);
  EXPECT_EQ(Path, AsPath(Bytes)) << "the walk did not move";
  // This is the state a finished walk leaves behind, so one call too many gives NULL and size 0
  // again.
  EFI_DEVICE_PATH_PROTOCOL *Null = nullptr;
  Size = 99;
  EXPECT_EQ(Utilities->GetNextDevicePathInstance(&Null, &Size), nullptr);
  EXPECT_EQ(Size, 0u);
}

TEST_P(UtilityTest, NextInstanceOfAMalformedPathEndsTheWalk) {
  // The fault lies in the second instance: the walk checks the whole path before giving the first, and
  // leaves *DevicePathInstance NULL so a caller's loop ends.
  const std::vector<uint8_t> Bytes = FromHex(Hw + Inst + "01AA0000" + End);
  auto *Path = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(AsPath(Bytes));
  UINTN Size = 99;
  EXPECT_EQ(Utilities->GetNextDevicePathInstance(&Path, &Size), nullptr);
  EXPECT_EQ(Path, nullptr);
  EXPECT_EQ(Size, 0u);
}

// ---- CreateDeviceNode

struct CreateCase {
  UINT8 Type, SubType;
  // Counts the whole node, its 4-byte header included.
  UINT16 Length;
  std::string Expected;  // hex or NULL
};

void PrintTo(const CreateCase &Case, std::ostream *Out) { *Out << Case.Length; }

// Length 8 leaves four zero bytes after the header. The largest, 0xFFFF, leaves 0xFFFB, two hex
// digits each. Anything below 4 cannot hold the header and gives NULL.
const CreateCase CreateCases[] = {
    {0x01, 0x05, 8, "0105080000000000"},
    {0x7F, 0xFF, 4, "7FFF0400"},
    {0x04, 0x04, 5, "0404050000"},
    {0x04, 0x04, 0xFFFF, "0404FFFF" + std::string(2 * 0xFFFB, '0')},
    {0x03, 0x0B, 3, "NULL"},
    {0x03, 0x0B, 1, "NULL"},
    {0x03, 0x0B, 0, "NULL"},
};

class CreateNodeTest : public ServicesTestOf<std::tuple<ServicesBuild, CreateCase>> {};

TEST_P(CreateNodeTest, ZeroFilledNodeOfExactlyTheLength) {
  const CreateCase &Case = std::get<1>(GetParam());
  // Poisoned pool blocks show a node that is not zero-filled.
  EFI_DEVICE_PATH_PROTOCOL *Node = Utilities->CreateDeviceNode(Case.Type, Case.SubType, Case.Length);
  if (Case.Expected == "NULL") {
    EXPECT_EQ(Node, nullptr);
    return;
  }
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Hex(Node, Case.Length), Case.Expected);
  // The block's own size is checked too, as the hex covers only the first Length bytes and would
  // not show a larger allocation.
  EXPECT_EQ(host::BlockSize(Node), Case.Length);
  Free(Node);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateNodeTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(CreateCases)),
                         BuildAndIndex<CreateCase>);

// ---- The size limit of an unsized path

// Count nodes of Length 4096 and, when Last is non-zero, a node of that Length: a path of known size
// whose end node (if any) lies where the test says.
std::vector<uint8_t> FilledPath(size_t Count, UINT16 Last, bool WithEnd) {
  std::vector<uint8_t> Bytes;
  auto Node = [&](UINT16 Length) {
    // Taken before the resize, as it is where the new node's header goes.
    const size_t At = Bytes.size();
    // The data bytes are 0xEE, so a walk that lands inside a node does not meet anything like an
    // end node.
    Bytes.resize(At + Length, 0xEE);
    Bytes[At] = 0x01;
    Bytes[At + 1] = 0xAA;
    // Length is stored low byte first: 4096 is 0x1000 and becomes 00 10.
    Bytes[At + 2] = static_cast<uint8_t>(Length);
    Bytes[At + 3] = static_cast<uint8_t>(Length >> 8);
  };
  for (size_t i = 0; i < Count; ++i) Node(4096);
  if (Last != 0) Node(Last);
  if (WithEnd) {
    const std::vector<uint8_t> EndBytes = FromHex(End);
    Bytes.insert(Bytes.end(), EndBytes.begin(), EndBytes.end());
  }
  return Bytes;
}

TEST_P(UtilityTest, APathEndingAtTheLimitIsAccepted) {
  // 255 * 4096 + 4092 = 1048572, and the end node's 4 bytes bring it to 1048576. The assertion
  // below ties this sum to the constant, so a changed limit shows up there first.
  const std::vector<uint8_t> Bytes = FilledPath(255, 4092, true);
  ASSERT_EQ(Bytes.size(), DEVICE_PATH_SIZE_LIMIT);
  EXPECT_EQ(Utilities->GetDevicePathSize(AsPath(Bytes)), DEVICE_PATH_SIZE_LIMIT);
  EFI_DEVICE_PATH_PROTOCOL *Copy = Utilities->DuplicateDevicePath(AsPath(Bytes));
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(std::memcmp(Copy, Bytes.data(), Bytes.size()), 0);
  Free(Copy);
}

TEST_P(UtilityTest, APathWithoutAnEndWithinTheLimitGivesNothing) {
  // The end node's header one byte past the limit; a node running past the limit with the end node after
  // it; and no end node at all in exactly the limit's bytes. The walk must not read past the limit either
  // way (the sanitizers watch the host build's reads).
  for (const std::vector<uint8_t> &Bytes :
       {FilledPath(255, 4093, true), FilledPath(255, 4100, true), FilledPath(256, 0, false)}) {
    // The totals are 1048577 and 1048584 bytes, then 1048576 without an end node. In the last the
    // block stops where the limit does, so even one more header read would leave it.
    const EFI_DEVICE_PATH_PROTOCOL *Path = AsPath(Bytes);
    EXPECT_EQ(Utilities->GetDevicePathSize(Path), 0u);
    EXPECT_EQ(Utilities->DuplicateDevicePath(Path), nullptr);
    // A NULL second argument does not turn the call into an unchecked copy; the first path is
    // still walked.
    EXPECT_EQ(Utilities->AppendDevicePath(Path, nullptr), nullptr);
    EXPECT_EQ(Utilities->AppendDeviceNode(Path, nullptr), nullptr);
    EXPECT_EQ(Utilities->IsDevicePathMultiInstance(Path), FALSE);
    // A pointer of its own, since the call may change it and Path is needed again below.
    auto *Walk = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(Path);
    UINTN Size = 99;
    EXPECT_EQ(Utilities->GetNextDevicePathInstance(&Walk, &Size), nullptr);
    // The text conversion keeps to the same limit as the utilities.
    EXPECT_EQ(ToText->ConvertDevicePathToText(Path, FALSE, FALSE), nullptr);
  }
}

TEST_P(UtilityTest, AJoinPastTheLimitGivesNothing) {
  // Each path is within the limit, the joined one would not be: no utility builds a path it would refuse.
  const std::vector<uint8_t> Half = FilledPath(128, 0, true);
  EXPECT_EQ(Utilities->AppendDevicePath(AsPath(Half), AsPath(Half)), nullptr);
  EXPECT_EQ(Utilities->AppendDevicePathInstance(AsPath(Half), AsPath(Half)), nullptr);
  // Exactly at the limit, so even a 4-byte node is too much.
  const std::vector<uint8_t> Full = FilledPath(255, 4092, true);
  EXPECT_EQ(Utilities->AppendDeviceNode(AsPath(Full), AsPath(FromHex(Msg))), nullptr);
}

TEST_P(UtilityTest, AFailingPoolGivesNullAndLeavesNothing) {
  const std::vector<uint8_t> Path = FromHex(M), Node = FromHex(Msg);
  const EFI_DEVICE_PATH_UTILITIES_PROTOCOL &U = *Utilities;
  // The NULL, NULL append belongs here as well: its lone end node is a newly allocated block, not
  // a shared constant.
  const std::vector<std::function<void *()>> Calls = {
      [&] { return U.DuplicateDevicePath(AsPath(Path)); },
      [&] { return U.AppendDevicePath(AsPath(Path), AsPath(Path)); },
      [&] { return U.AppendDevicePath(nullptr, nullptr); },
      [&] { return U.AppendDeviceNode(AsPath(Path), AsPath(Node)); },
      [&] { return U.AppendDevicePathInstance(AsPath(Path), AsPath(Path)); },
      [&] { return U.CreateDeviceNode(1, 2, 8); },
  };
  for (size_t i = 0; i < Calls.size(); ++i) {
    // Set again for each call, so that every one of them meets the failure itself.
    host::FailAllocation(1);
    EXPECT_EQ(Calls[i](), nullptr) << i;
    // The inputs live in vectors, not in the pool, so any live block would be one the failed call
    // left behind.
    EXPECT_EQ(host::Pool().LiveBlocks, 0u) << i;
  }
  // Tested apart from the list because its outcome is also in the two arguments it writes. The
  // path is well formed and has two instances, yet the walk is ended and not left for a retry.
  auto *Walk = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(AsPath(Path));
  UINTN Size = 99;
  host::FailAllocation(1);
  EXPECT_EQ(U.GetNextDevicePathInstance(&Walk, &Size), nullptr);
  EXPECT_EQ(Walk, nullptr) << "the walk ends, so a caller's loop does too";
  EXPECT_EQ(Size, 0u);
}

// These tests take the build alone as their parameter, so the names are just Host and Image.
INSTANTIATE_TEST_SUITE_P(Builds, UtilityTest, PCIHOOK_SERVICES_BUILDS, BuildName);

}  // namespace
