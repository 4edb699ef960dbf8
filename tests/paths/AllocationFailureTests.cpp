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

TEST_P(AllocationFailureTest, FromTextLeavesNothingAtAnyFailure) {
  const std::u16string Text = LongText();
  uint64_t Failures = 0;
  for (uint64_t Nth = 1;; ++Nth) {
    EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
    UINTN Size = 0;
    host::FailAllocation(Nth);
    const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
    host::FailAllocation(0);
    if (!EFI_ERROR(Result.Status)) {
      Tables.BootServices->FreePool(Path);
      break;
    }
    ++Failures;
    EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES) << Nth;
    EXPECT_EQ(Path, nullptr);
    ASSERT_EQ(host::Pool().LiveBlocks, 0u) << "after failing allocation " << Nth;
  }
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
  uint64_t Failures = 0;
  for (uint64_t Nth = 1;; ++Nth) {
    CHAR16 *Text = nullptr;
    host::FailAllocation(Nth);
    const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()),
                                                       Path.size(), FALSE, TRUE, &Tables, &Text);
    host::FailAllocation(0);
    if (!EFI_ERROR(Result.Status)) {
      Tables.BootServices->FreePool(Text);
      break;
    }
    ++Failures;
    EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES) << Nth;
    EXPECT_EQ(Text, nullptr);
    ASSERT_EQ(host::Pool().LiveBlocks, 0u) << "after failing allocation " << Nth;
  }
  EXPECT_GT(Failures, 3u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, AllocationFailureTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
