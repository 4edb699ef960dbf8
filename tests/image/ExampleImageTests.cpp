// PciDeviceHook.efi built with examples/SamplePlatformHooks.c for its lists, booted in the host firmware:
// each operation reaches the sample's hook for a device the hook is listed for and answers EFI_UNSUPPORTED
// for the others, and HookOperation8's hook sees the type codes the adjustment left.
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "DriverCases.h"
#include "FirmwareTest.h"
#include "ImageLoader.h"

namespace {

using driver_cases::PciIds;
using driver_cases::ResourceTypes;

constexpr PciIds kNetwork = {0x8086, 0x15B8};  // HookList0
constexpr PciIds kStorage = {0x1B21, 0x0612};  // HookList4
constexpr PciIds kOther = {0x10DE, 0x1234};
constexpr PciIds kBridge = {0x8086, 0x1901};  // whose devices' codes 6 and 7 are rewritten
constexpr EFI_STATUS kUnsupported = EFI_UNSUPPORTED;
constexpr EFI_STATUS kSuccess = EFI_SUCCESS;
constexpr EFI_STATUS kOutOfResources = EFI_OUT_OF_RESOURCES;
constexpr UINT64 kBelow4GiB = 0xFFFFF000, kAbove4GiB = 0x100000000;

class ExampleImageTest : public FirmwareTest {
 protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    const host::ImageError Error = host::LoadImageFile(PCIHOOK_EXAMPLE_IMAGE_PATH, Image);
    ASSERT_FALSE(Error) << host::Describe(Error);
  }
  void TearDown() override {
    FirmwareTest::TearDown();  // empties the protocol database before the code it points at goes away
    host::UnloadImage(Image);
  }
  host::LoadedImage Image;
};

// A device whose Parent, below the top of the tree, has the identifiers Above.
struct Device {
  PCI_DEVICE_RECORD Top, Parent, Record;
  Device(PciIds Ids, PciIds Above, const ResourceTypes &Types) {
    std::memset(this, 0xA5, sizeof *this);
    Top.Parent = nullptr;
    Parent.Parent = &Top;
    Parent.VendorId = Above.VendorId;
    Parent.DeviceId = Above.DeviceId;
    Record.Parent = &Parent;
    Record.VendorId = Ids.VendorId;
    Record.DeviceId = Ids.DeviceId;
    for (size_t i = 0; i < Types.size(); ++i) Record.Resources[i].ResourceType = Types[i];
  }
  ResourceTypes Types() const {
    ResourceTypes Types{};
    for (size_t i = 0; i < Types.size(); ++i) Types[i] = Record.Resources[i].ResourceType;
    return Types;
  }
};

// The nine answers for one device: EFI_UNSUPPORTED from every operation but those named.
using Answers = std::array<EFI_STATUS, 9>;
Answers UnsupportedBut(std::initializer_list<std::pair<size_t, EFI_STATUS>> Others) {
  Answers All;
  All.fill(EFI_UNSUPPORTED);
  for (const auto &[Slot, Status] : Others) All.at(Slot) = Status;
  return All;
}

struct OperationCase {
  const char *Name;
  PciIds Ids;
  UINT64 Value;      // every UINT64 argument
  Answers Expected;  // HookOperation0 to HookOperation8
};

// HookOperation8's hook is the 0/0 entry: it answers for every device, EFI_SUCCESS when no code 6 or 7 is
// left; these devices have none.
const OperationCase kOperationCases[] = {
    {"network controller", kNetwork, kBelow4GiB, UnsupportedBut({{0, kSuccess}, {8, kSuccess}})},
    {"storage controller, 32-bit value", kStorage, kBelow4GiB, UnsupportedBut({{4, kSuccess}, {8, kSuccess}})},
    {"storage controller, value above 4 GiB", kStorage, kAbove4GiB,
     UnsupportedBut({{4, kOutOfResources}, {8, kSuccess}})},
    {"another device", kOther, kAbove4GiB, UnsupportedBut({{8, kSuccess}})},
    {"network vendor, another device", {0x8086, 0}, kBelow4GiB, UnsupportedBut({{8, kSuccess}})},
    {"identifiers 0 and 0", {0, 0}, kBelow4GiB, UnsupportedBut({{8, kSuccess}})},
};

TEST_F(ExampleImageTest, EachOperationReachesItsHooksForTheirDevicesOnly) {
  PCI_DEVICE_HOOK_PROTOCOL *Protocol = driver_cases::BootForDispatch(Image.Entry, true);
  ASSERT_NE(Protocol, nullptr);
  ExpectLiveBlocks(1);
  for (const OperationCase &Case : kOperationCases) {
    SCOPED_TRACE(Case.Name);
    Device D(Case.Ids, kOther, {0, 1, 2, 3, 4, 5, 0});
    PCI_DEVICE_RECORD *Record = &D.Record;
    const UINT64 V = Case.Value;
    const EFI_STATUS Statuses[] = {
        Protocol->HookOperation0(Record),       Protocol->HookOperation1(Record),
        Protocol->HookOperation2(Record),       Protocol->HookOperation3(Record, V, V, 0xFF),
        Protocol->HookOperation4(Record, V),    Protocol->HookOperation5(Record, V, 0xFF),
        Protocol->HookOperation6(Record, V, V), Protocol->HookOperation7(reinterpret_cast<uintptr_t>(Record), V, V),
        Protocol->HookOperation8(Record),
    };
    for (size_t Slot = 0; Slot < 9; ++Slot) EXPECT_EQ(Statuses[Slot], Case.Expected[Slot]) << "HookOperation" << Slot;
  }
}

struct AdjustThenHookCase {
  const char *Name;
  bool AdjustEnabled;
  PciIds Above;
  ResourceTypes Before;
  EFI_STATUS Expected;  // EFI_SUCCESS: the hook saw no code 6 or 7
  ResourceTypes After;
};

const AdjustThenHookCase kAdjustThenHookCases[] = {
    {"below the bridge: the hook sees 4 and 5", true, kBridge, {6, 7, 3, 6, 0, 5, 7}, kSuccess, {4, 5, 3, 4, 0, 5, 5}},
    {"switched off by Setup: the hook sees 6",
     false,
     kBridge,
     {6, 7, 3, 6, 0, 5, 7},
     kUnsupported,
     {6, 7, 3, 6, 0, 5, 7}},
    {"below another parent: the hook sees 7", true, kOther, {0, 0, 0, 0, 0, 0, 7}, kUnsupported, {0, 0, 0, 0, 0, 0, 7}},
};

void PrintTo(const AdjustThenHookCase &Case, std::ostream *Out) { *Out << Case.Name; }

class ExampleAdjustTest : public ExampleImageTest, public ::testing::WithParamInterface<AdjustThenHookCase> {};

TEST_P(ExampleAdjustTest, HookOperation8AdjustsBeforeItsHookRuns) {
  const AdjustThenHookCase &Case = GetParam();
  PCI_DEVICE_HOOK_PROTOCOL *Protocol = driver_cases::BootForDispatch(Image.Entry, Case.AdjustEnabled);
  ASSERT_NE(Protocol, nullptr);
  ExpectLiveBlocks(1);
  Device D(kOther, Case.Above, Case.Before);
  EXPECT_EQ(Protocol->HookOperation8(&D.Record), Case.Expected);
  EXPECT_EQ(D.Types(), Case.After);
}

INSTANTIATE_TEST_SUITE_P(Sample, ExampleAdjustTest, ::testing::ValuesIn(kAdjustThenHookCases),
                         [](const auto &Info) { return driver_cases::TestName(Info.param.Name); });

}  // namespace
