// A failing allocation at every point of both conversions: each failure is reported, nothing is returned
// and no block is left.
#include <gtest/gtest.h>

#include "../devicepath/TextLibraries.h"
#include "Convert.h"
#include "HexText.h"

namespace {

using AllocationFailureTest = LibraryTest;

// Enough nodes, instances and data that the path and the text both grow several times.
std::u16string LongText() {
  std::u16string Text;
  for (int i = 0; i < 12; ++i) {
    Text += u"HardwarePath(5," + std::u16string(2 * 40, u'A') + u")/\\EFI\\BOOT\\BOOTX64.EFI";
    Text += i % 4 == 3 ? u"," : u"/";
  }
  return Text + u"Msg(11)";
}

// Fails the first, second, ... allocation of Run until it succeeds; every failed run must report out of
// resources, hand back no block and leave the pool empty. Returns the failed runs.
template <typename Call>
uint64_t FailEachAllocation(Call Run) {
  uint64_t Failures = 0;
  for (uint64_t Nth = 1;; ++Nth) {
    host::FailAllocation(Nth);
    const convert::Outcome Out = Run();
    host::FailAllocation(0);
    if (Out.Succeeded) return Failures;
    ++Failures;
    EXPECT_EQ(Out.Result.Status, EFI_OUT_OF_RESOURCES) << Nth;
    EXPECT_FALSE(Out.Returned);
    EXPECT_EQ(host::Pool().LiveBlocks, 0u) << "after failing allocation " << Nth;
    if (host::Pool().LiveBlocks != 0) return Failures;
  }
}

TEST_P(AllocationFailureTest, FromTextLeavesNothingAtAnyFailure) {
  const std::u16string Text = LongText();
  const uint64_t Failures = FailEachAllocation([&] { return convert::FromText(Tables, Text); });
  // Every node of the image's readers is a pool block; the host library's readers build theirs in the path,
  // whose growths and a node that did not fit the room left are what can fail.
  EXPECT_GT(Failures, GetParam() == TextLibrary::Host ? 2u : 13u);
}

TEST_P(AllocationFailureTest, ToTextLeavesNothingAtAnyFailure) {
  std::string Hex;
  for (int i = 0; i < 12; ++i)
    Hex +=
        "01AA"
        "CC00" +
        std::string(2 * 200, 'E') + (i % 4 == 3 ? "7F010400" : "");
  const std::vector<uint8_t> Path = FromHex(Hex + "7FFF0400");
  const uint64_t Failures = FailEachAllocation([&] { return convert::ToText(Tables, Path, false, true); });
  EXPECT_GT(Failures, 3u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, AllocationFailureTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
