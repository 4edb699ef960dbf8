// A failing allocation at every point of both conversions: each failure is reported, nothing is returned
// and no block is left.
#include <gtest/gtest.h>

#include "../devicepath/TextLibraries.h"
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

// Fails the first, second, ... allocation of Convert until it succeeds; every failed run must report out of
// resources, hand back no block (Output stays NULL) and leave the pool empty. Returns the failed runs.
template <typename Convert>
uint64_t FailEachAllocation(const DEVICE_PATH_TABLES &Tables, Convert Run) {
  uint64_t Failures = 0;
  for (uint64_t Nth = 1;; ++Nth) {
    void *Output = nullptr;
    host::FailAllocation(Nth);
    const DEVICE_PATH_RESULT Result = Run(Output);
    host::FailAllocation(0);
    if (!EFI_ERROR(Result.Status)) {
      Tables.BootServices->FreePool(Output);
      return Failures;
    }
    ++Failures;
    EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES) << Nth;
    EXPECT_EQ(Output, nullptr);
    EXPECT_EQ(host::Pool().LiveBlocks, 0u) << "after failing allocation " << Nth;
    if (host::Pool().LiveBlocks != 0) return Failures;
  }
}

TEST_P(AllocationFailureTest, FromTextLeavesNothingAtAnyFailure) {
  const std::u16string Text = LongText();
  const uint64_t Failures = FailEachAllocation(Tables, [&](void *&Output) {
    EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
    UINTN Size = 0;
    const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
    Output = Path;
    return Result;
  });
  EXPECT_GT(Failures, 13u);
}

TEST_P(AllocationFailureTest, ToTextLeavesNothingAtAnyFailure) {
  std::string Hex;
  for (int i = 0; i < 12; ++i)
    Hex +=
        "01AA"
        "CC00" +
        std::string(2 * 200, 'E') + (i % 4 == 3 ? "7F010400" : "");
  const std::vector<uint8_t> Path = FromHex(Hex + "7FFF0400");
  const uint64_t Failures = FailEachAllocation(Tables, [&](void *&Output) {
    CHAR16 *Text = nullptr;
    const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()),
                                                       Path.size(), FALSE, TRUE, &Tables, &Text);
    Output = Text;
    return Result;
  });
  EXPECT_GT(Failures, 3u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, AllocationFailureTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
