// PciDeviceHook.efi itself, booted in the host firmware through its loaded entry point: the driver tests'
// own start-up, HookOperation8 and empty-list case tables, and what only the image can show (the
// protocol's slots are the image's exported operations, the record read at its byte offsets).
#include <algorithm>
#include <iterator>
#include <string>

#include "ByteAccess.h"

#include "DriverCases.h"
#include "FirmwareTest.h"
#include "HexText.h"
#include "ImageLoader.h"

namespace {

using driver_cases::AdjustCase;
using driver_cases::StartupCase;

// An image built with the platform's own lists (PCIHOOK_HOOK_LISTS) answers as those lists say; the cases
// that expect the shipped, empty lists do not apply to it.
#ifdef PCIHOOK_IMAGE_HAS_PLATFORM_HOOK_LISTS
#define SKIP_UNLESS_SHIPPED_LISTS() GTEST_SKIP() << "the image has the platform's hook lists (PCIHOOK_HOOK_LISTS)"
#else
#define SKIP_UNLESS_SHIPPED_LISTS() static_cast<void>(0)
#endif

// A freshly loaded image for every test: its driver-wide state lives in its own data section.
class ImageBootTest : public FirmwareTest {
 protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    const host::ImageError Error = host::LoadImageFile(PCIHOOK_IMAGE_PATH, Image);
    ASSERT_FALSE(Error) << host::Describe(Error);
  }
  void TearDown() override {
    FirmwareTest::TearDown();  // empties the protocol database before the code it points at goes away
    host::UnloadImage(Image);
  }
  const BOOLEAN *AdjustEnabled() const {
    return static_cast<const BOOLEAN *>(host::FindExport(Image, "ResourceTypeAdjustEnabled"));
  }
  // The nine operations as the image exports them, HookOperation0 first.
  std::vector<void *> ExportedOperations() const {
    std::vector<void *> Operations;
    for (int i = 0; i < 9; ++i) Operations.push_back(host::FindExport(Image, "HookOperation" + std::to_string(i)));
    return Operations;
  }
  host::LoadedImage Image;
};

class ImageStartupTest : public ImageBootTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(ImageStartupTest, BootsAsTheCaseSays) {
  ASSERT_NE(AdjustEnabled(), nullptr);
  ExpectLiveBlocks(driver_cases::RunStartupCase(Image.Entry, GetParam()));
  EXPECT_EQ(*AdjustEnabled(), GetParam().ExpectedAdjustEnabled ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(Setup, ImageStartupTest, ::testing::ValuesIn(driver_cases::StartupCases()),
                         [](const auto &Info) { return driver_cases::TestName(Info.param.Name); });

class ImageAdjustTest : public ImageBootTest, public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(ImageAdjustTest, RewritesTypeCodesBelowTheBridge) {
  SKIP_UNLESS_SHIPPED_LISTS();
  ExpectLiveBlocks(driver_cases::RunAdjustCase(Image.Entry, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Chains, ImageAdjustTest, ::testing::ValuesIn(driver_cases::AdjustCases()),
                         [](const auto &Info) { return driver_cases::TestName(Info.param.Name); });

TEST_F(ImageBootTest, EmptyListsAnswerUnsupported) {
  SKIP_UNLESS_SHIPPED_LISTS();
  ExpectLiveBlocks(driver_cases::RunEmptyListsCase(Image.Entry));
}

TEST_F(ImageBootTest, SlotsHoldTheImagesNineOperationsInOrder) {
  ASSERT_EQ(Image.Entry(nullptr, host::SystemTable()), EFI_SUCCESS);
  ExpectLiveBlocks(1);
  const PCI_DEVICE_HOOK_PROTOCOL *Installed = driver_cases::LocateHookProtocol();
  ASSERT_NE(Installed, nullptr);
  const std::vector<void *> Expected = ExportedOperations();
  for (void *Operation : Expected) EXPECT_TRUE(host::InImage(Image, Operation));
  EXPECT_EQ(Hex(Installed, sizeof *Installed), Hex(Expected.data(), Expected.size() * sizeof(void *)));
}

// A device record as the caller lays it out: Parent at 192, VendorId at 232, DeviceId at 234, seven
// 64-byte resource descriptors from 248 with the type code first. Built from bytes, not from the shared
// header, so a layout the image was compiled with that differs from these offsets shows.
struct RawRecord {
  uint8_t Bytes[696];
  RawRecord(const RawRecord *Parent, uint16_t VendorId, uint16_t DeviceId, const std::vector<uint32_t> &Types) {
    std::fill(std::begin(Bytes), std::end(Bytes), 0x5A);
    bytes::WriteLe<uint64_t>(Bytes + 192, reinterpret_cast<uintptr_t>(Parent));
    bytes::WriteLe<uint16_t>(Bytes + 232, VendorId);
    bytes::WriteLe<uint16_t>(Bytes + 234, DeviceId);
    for (size_t i = 0; i < Types.size(); ++i) bytes::WriteLe<uint32_t>(Bytes + 248 + 64 * i, Types[i]);
  }
};

TEST_F(ImageBootTest, ReadsTheRecordAtItsByteOffsets) {
  SKIP_UNLESS_SHIPPED_LISTS();
  ASSERT_EQ(Image.Entry(nullptr, host::SystemTable()), EFI_SUCCESS);
  ExpectLiveBlocks(1);
  PCI_DEVICE_HOOK_PROTOCOL *Protocol = driver_cases::LocateHookProtocol();
  ASSERT_NE(Protocol, nullptr);
  const RawRecord Top(nullptr, 0, 0, {});
  const RawRecord Bridge(&Top, 0x8086, 0x1901, {});
  RawRecord Device(&Bridge, 0x10DE, 0x1234, {6, 7, 3, 6, 0, 5, 7});
  const RawRecord Expected(&Bridge, 0x10DE, 0x1234, {4, 5, 3, 4, 0, 5, 5});
  const std::string BridgeBefore = Hex(Bridge.Bytes, sizeof Bridge.Bytes);

  EXPECT_EQ(Protocol->HookOperation8(reinterpret_cast<PCI_DEVICE_RECORD *>(Device.Bytes)), EFI_UNSUPPORTED);
  EXPECT_EQ(Hex(Device.Bytes, sizeof Device.Bytes), Hex(Expected.Bytes, sizeof Expected.Bytes));
  EXPECT_EQ(Hex(Bridge.Bytes, sizeof Bridge.Bytes), BridgeBefore);
}

}  // namespace
