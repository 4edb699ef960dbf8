// The three list walks over test lists of recording hooks: which hooks run, in what order, with which
// arguments, and what the walk answers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "HexText.h"
#include "HookDispatch.h"

namespace {

// Checks the three hook-list walks by running them over lists whose hooks record their calls and
// return scripted statuses. ListOf turns a case's rows into a real entry list, stores each row's
// answer in Answers and empties Calls; the walk under test then calls the hooks, which append to
// Calls. The test compares the walk's status and the recorded calls with the case. Answers and
// Calls are shared by all the hooks, so a list has to be built just before its walk, and building
// another one replaces its answers.
template <typename... Args>
using Hook = EFI_STATUS(EFIAPI *)(Args...);

// The recording hooks have exactly the operations' shapes.
static_assert(std::is_same_v<Hook<PCI_DEVICE_RECORD *>, PCI_HOOK_RECORD>);
static_assert(std::is_same_v<Hook<PCI_DEVICE_RECORD *, UINT64>, PCI_HOOK_RECORD_VALUE>);
static_assert(std::is_same_v<Hook<PCI_DEVICE_RECORD *, UINT64, UINT8>, PCI_HOOK_RECORD_VALUE_BYTE>);
static_assert(std::is_same_v<Hook<PCI_DEVICE_RECORD *, UINT64, UINT64>, PCI_HOOK_RECORD_TWO_VALUES>);
static_assert(std::is_same_v<Hook<PCI_DEVICE_RECORD *, UINT64, UINT64, UINT8>, PCI_HOOK_RECORD_TWO_VALUES_BYTE>);
// The one shape without a record, so a walk over such hooks has no identifiers to match against;
// the last-status tests use it.
static_assert(std::is_same_v<Hook<UINT64, UINT64, UINT64>, PCI_HOOK_THREE_VALUES>);

struct HookCall {
  size_t Hook;
  std::vector<uint64_t> Arguments;
  // Equality covers the hook index and the arguments, so comparing two vectors of calls also
  // checks their order.
  bool operator==(const HookCall &) const = default;
};

void PrintTo(const HookCall &Call, std::ostream *Out) {
  *Out << "hook " << Call.Hook << "(";
  for (uint64_t Argument : Call.Arguments) *Out << std::hex << "0x" << Argument << " ";
  *Out << ")";
}

// The upper bound on rows in one test list, since every row needs a hook function of its own.
constexpr size_t kMaxHooks = 6;
std::vector<HookCall> Calls;
std::array<EFI_STATUS, kMaxHooks> Answers;

// Brings a record pointer and the integer arguments to one type, so calls of any shape fit the
// same vector. A UINT8 argument widens into the integer overload, and a record is identified by
// its address, not its contents.
uint64_t Number(PCI_DEVICE_RECORD *Record) { return reinterpret_cast<uintptr_t>(Record); }
uint64_t Number(uint64_t Value) { return Value; }

// The index is a template argument because the hook signatures leave no room to pass it; each Id
// is thus a separate function that knows its own row.
template <size_t Id, typename... Args>
EFI_STATUS EFIAPI Recording(Args... Values) {
  Calls.push_back({Id, {Number(Values)...}});
  return Answers[Id];
}

// Args are named by the caller and Ids are deduced from the index sequence, giving one function
// pointer per index: element 2 is Recording<2, Args...>.
template <typename... Args, size_t... Ids>
constexpr std::array<Hook<Args...>, sizeof...(Ids)> RecordingHooks(std::index_sequence<Ids...>) {
  return {&Recording<Ids, Args...>...};
}

struct PciIds {
  UINT16 VendorId;
  UINT16 DeviceId;
};
constexpr PciIds kDevice = {0x8086, 0x1901};  // the record every walk is given
constexpr PciIds kWildcard = {0, 0};
constexpr PciIds kOther = {0x10DE, 0x1234};

// One entry of a test list: its identifiers and its hook's answer, or the list's end (a NULL hook) with
// whatever identifiers it holds.
struct Row {
  PciIds Ids;
  EFI_STATUS Answer;
  // An end row still takes up an index and keeps its identifiers, so a case can place matching
  // rows behind it and show that they are not reached.
  bool End = false;
};

// Row i gets recording hook i; the list is closed after the last row.
template <typename... Args>
std::vector<PCI_DEVICE_HOOK_ENTRY<Hook<Args...>>> ListOf(const std::vector<Row> &Rows) {
  static constexpr auto Hooks = RecordingHooks<Args...>(std::make_index_sequence<kMaxHooks>());
  std::vector<PCI_DEVICE_HOOK_ENTRY<Hook<Args...>>> List;
  for (size_t i = 0; i < Rows.size(); ++i) {
    // The checked access throws on a seventh row instead of writing past the array.
    Answers.at(i) = Rows[i].Answer;
    List.push_back({Rows[i].Ids.VendorId, Rows[i].Ids.DeviceId, Rows[i].End ? nullptr : Hooks.at(i)});
  }
  // The walks get only a pointer and no length, so this NULL hook is what bounds them; it also
  // makes an empty case a valid list.
  List.push_back({0, 0, nullptr});
  Calls.clear();
  return List;
}

struct Record {
  PCI_DEVICE_RECORD Bytes;
  explicit Record(PciIds Ids) {
    // The non-zero fill gives the bytes outside the two identifiers a known value, so a walk that
    // changes one, even to zero, shows up in the before-and-after comparison.
    std::memset(&Bytes, 0xC5, sizeof Bytes);
    Bytes.VendorId = Ids.VendorId;
    Bytes.DeviceId = Ids.DeviceId;
  }
  // The leading :: is needed because the member's own name hides the free function.
  std::string Hex() const { return ::Hex(&Bytes, sizeof Bytes); }
};

std::vector<HookCall> CallsOf(const std::vector<size_t> &Hooks, const std::vector<uint64_t> &Arguments) {
  std::vector<HookCall> Expected;
  for (size_t Id : Hooks) Expected.push_back({Id, Arguments});
  return Expected;
}

struct WalkCase {
  const char *Name;
  std::vector<Row> List;
  EFI_STATUS Expected;
  std::vector<size_t> Called;  // the hooks called, in order
};

constexpr EFI_STATUS kUnsupported = EFI_UNSUPPORTED;
constexpr EFI_STATUS kSuccess = EFI_SUCCESS;
constexpr EFI_STATUS kWarning = EFI_WARN_STALE_DATA;

// Runs a record walk over each case's list and checks answer, calls and that the record stays unwritten.
template <typename Walk>
void ExpectRecordWalk(const std::vector<WalkCase> &Cases, Walk RunWalk) {
  for (const WalkCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Record Device(kDevice);
    const std::string Before = Device.Hex();
    // Built inside the loop because this call also loads the case's answers and drops the calls of
    // the case before.
    const auto List = ListOf<PCI_DEVICE_RECORD *>(Case.List);
    EXPECT_EQ(RunWalk(List.data(), &Device.Bytes), Case.Expected);
    EXPECT_EQ(Calls, CallsOf(Case.Called, {Number(&Device.Bytes)}));
    EXPECT_EQ(Device.Hex(), Before);
  }
}

// Zero is a wildcard only when both identifiers are zero: an entry 8086:0000 does not match
// 8086:1901, yet matches a record that is itself 8086:0000. The last rows rule out swapped
// identifiers and a comparison of low bytes only.
TEST(HookMatching, WholeIdentifiersOrBothZero) {
  struct {
    PciIds Entry;
    PciIds Record;
    bool Matches;
  } const Cases[] = {
      {{0, 0}, {0, 0}, true},
      {{0, 0}, {0x8086, 0x1901}, true},
      {{0x8086, 0x1901}, {0x8086, 0x1901}, true},
      {{0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF}, true},
      {{0x8086, 0}, {0x8086, 0x1901}, false},
      {{0x8086, 0}, {0x8086, 0}, true},
      {{0, 0x1901}, {0x8086, 0x1901}, false},
      {{0, 0x1901}, {0, 0x1901}, true},
      {{0x8086, 0x1901}, {0x8086, 0x1902}, false},
      {{0x8086, 0x1901}, {0x1901, 0x8086}, false},
      {{0x8086, 0x1901}, {0x0086, 0x0001}, false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "entry " << Case.Entry.VendorId << ":" << Case.Entry.DeviceId
                                    << ", record " << Case.Record.VendorId << ":" << Case.Record.DeviceId);
    Record Device(Case.Record);
    const std::vector<size_t> Called = Case.Matches ? std::vector<size_t>{0} : std::vector<size_t>{};
    const EFI_STATUS Expected = Case.Matches ? kSuccess : kUnsupported;
    const auto List = ListOf<PCI_DEVICE_RECORD *>({{Case.Entry, kSuccess}});
    EXPECT_EQ(hooks::WalkFirstError(List.data(), &Device.Bytes), Expected);
    EXPECT_EQ(Calls.size(), Called.size()) << "first-error walk";
    // The same list is walked twice, so the first walk's call must go, or a matching case would
    // count two calls for the second walk.
    Calls.clear();
    EXPECT_EQ(hooks::WalkAnySuccess(List.data(), &Device.Bytes), Expected);
    EXPECT_EQ(Calls.size(), Called.size()) << "any-success walk";
  }
}

// The answer starts as unsupported and becomes the status of each matching hook in turn, until one
// returns an error. With success, a non-matching row and a warning, hooks 0 and 2 run and the
// warning is the answer. Warnings are not errors and let the walk go on; EFI_UNSUPPORTED is an
// error here and ends it.
TEST(HookWalks, FirstErrorEndsAtTheFirstError) {
  ExpectRecordWalk(
      {
          {"empty list", {}, kUnsupported, {}},
          {"no entry matches", {{kOther, kSuccess}, {kOther, EFI_DEVICE_ERROR}}, kUnsupported, {}},
          {"one success", {{kDevice, kSuccess}}, kSuccess, {0}},
          {"only a warning", {{kDevice, kWarning}}, kWarning, {0}},
          {"the last matching status",
           {{kDevice, kSuccess}, {kOther, EFI_DEVICE_ERROR}, {kWildcard, kWarning}},
           kWarning,
           {0, 2}},
          {"warning then success", {{kDevice, kWarning}, {kWildcard, kSuccess}}, kSuccess, {0, 1}},
          {"unsupported ends the walk", {{kDevice, kUnsupported}, {kDevice, kSuccess}}, kUnsupported, {0}},
          {"an error ends the walk",
           {{kWildcard, kSuccess}, {kDevice, EFI_DEVICE_ERROR}, {kDevice, kSuccess}},
           EFI_DEVICE_ERROR,
           {0, 1}},
          {"the end entry stops the walk, whatever its identifiers",
           {{kDevice, kSuccess}, {kDevice, kSuccess, true}, {kDevice, EFI_DEVICE_ERROR}},
           kSuccess,
           {0}},
      },
      [](auto *List, PCI_DEVICE_RECORD *Device) { return hooks::WalkFirstError(List, Device); });
}

// Unlike the first-error walk, unsupported neither ends this walk nor cancels an earlier success,
// and a warning leaves the answer as it was. Any other error ends the walk and becomes the answer:
// success followed by not found gives not found, and the third hook is not called.
TEST(HookWalks, AnySuccessIsSuccessUnlessAnotherErrorFollows) {
  ExpectRecordWalk(
      {
          {"empty list", {}, kUnsupported, {}},
          {"unsupported, success, warning",
           {{kDevice, kUnsupported}, {kDevice, kSuccess}, {kDevice, kWarning}},
           kSuccess,
           {0, 1, 2}},
          {"success then not found stops the walk",
           {{kDevice, kSuccess}, {kDevice, EFI_NOT_FOUND}, {kDevice, kSuccess}},
           EFI_NOT_FOUND,
           {0, 1}},
          {"success stays through unsupported", {{kWildcard, kSuccess}, {kDevice, kUnsupported}}, kSuccess, {0, 1}},
          {"warnings alone are no success", {{kDevice, kWarning}, {kWildcard, kWarning}}, kUnsupported, {0, 1}},
          {"unsupported from every hook", {{kDevice, kUnsupported}, {kWildcard, kUnsupported}}, kUnsupported, {0, 1}},
          {"no entry matches", {{kOther, kSuccess}, {kOther, EFI_DEVICE_ERROR}}, kUnsupported, {}},
          {"the end entry stops the walk",
           {{kDevice, kUnsupported}, {kDevice, kSuccess, true}, {kDevice, kSuccess}},
           kUnsupported,
           {0}},
      },
      [](auto *List, PCI_DEVICE_RECORD *Device) { return hooks::WalkAnySuccess(List, Device); });
}

// Errors do not stop this walk, and only the last hook's status survives: a device error followed
// by success answers success. An empty list still answers unsupported.
TEST(HookWalks, LastStatusRunsEveryHook) {
  const std::vector<WalkCase> Cases = {
      {"empty list", {}, kUnsupported, {}},
      {"error then success", {{kOther, EFI_DEVICE_ERROR}, {kDevice, kSuccess}}, kSuccess, {0, 1}},
      {"success then error", {{kWildcard, kSuccess}, {kOther, EFI_NOT_FOUND}}, EFI_NOT_FOUND, {0, 1}},
      {"identifiers play no part", {{kOther, kUnsupported}, {{0x1234, 0}, kWarning}}, kWarning, {0, 1}},
      {"the end entry stops the walk",
       {{kOther, kSuccess}, {kOther, kSuccess, true}, {kOther, EFI_DEVICE_ERROR}},
       kSuccess,
       {0}},
  };
  // Three different values, so that swapped, repeated or shortened arguments show in the recorded
  // calls.
  const UINT64 Values[] = {0x0123456789ABCDEF, 0xFFFFFFFFFFFFFFFF, 0};
  for (const WalkCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto List = ListOf<UINT64, UINT64, UINT64>(Case.List);
    EXPECT_EQ(hooks::WalkLastStatus(List.data(), Values[0], Values[1], Values[2]), Case.Expected);
    EXPECT_EQ(Calls, CallsOf(Case.Called, {Values[0], Values[1], Values[2]}));
  }
}

// Every matching hook gets exactly the operation's arguments, in order, and nothing more.
template <typename... Values>
void ExpectArgumentsReachEveryHook(Values... Rest) {
  Record Device(kDevice);
  // Two matching hooks are needed to see that the second gets the same arguments as the first; its
  // warning, coming last, is the expected answer.
  const auto List = ListOf<PCI_DEVICE_RECORD *, Values...>({{kDevice, kSuccess}, {kWildcard, kWarning}});
  EXPECT_EQ(hooks::WalkFirstError(List.data(), &Device.Bytes, Rest...), kWarning);
  EXPECT_EQ(Calls, CallsOf({0, 1}, {Number(&Device.Bytes), Number(Rest)...}));
}

TEST(HookWalks, ArgumentsReachEveryHookUnchanged) {
  // The top and the bottom bit are both set, so a cut to 32 bits would lose the upper one.
  constexpr UINT64 High = 0x8000000000000001;
  constexpr UINT64 All = 0xFFFFFFFFFFFFFFFF;
  ExpectArgumentsReachEveryHook();
  ExpectArgumentsReachEveryHook<UINT64>(High);
  // The types are spelled out because 0xFF alone would be deduced as int, and the list would then
  // have a hook shape other than the UINT8 one asserted above.
  ExpectArgumentsReachEveryHook<UINT64, UINT8>(All, 0xFF);
  ExpectArgumentsReachEveryHook<UINT64, UINT64>(High, All);
  ExpectArgumentsReachEveryHook<UINT64, UINT64, UINT8>(All, High, 0x80);
}

}  // namespace
