// Start-up and HookOperation8 through the installed protocol, with the case tables the image tests share.
#include "DriverCases.h"
#include "FirmwareServices.h"
#include "FirmwareTest.h"
#include "HexText.h"
#include "HookDispatch.h"

namespace {

using driver_cases::AdjustCase;
using driver_cases::StartupCase;

class StartupTest : public FirmwareTest, public ::testing::WithParamInterface<StartupCase> {};

// The case runner gets the entry point as an argument, so the same table can drive another build.
// What it returns is handed to the fixture as the expected live-block count.
TEST_P(StartupTest, BootsAsTheCaseSays) {
  ExpectLiveBlocks(driver_cases::RunStartupCase(PciDeviceHookEntry, GetParam()));
  // Comparing with exactly TRUE or FALSE means a flag holding some other non-zero value fails too.
  EXPECT_EQ(ResourceTypeAdjustEnabled, GetParam().ExpectedAdjustEnabled ? TRUE : FALSE);
  // ASSERT ends the test here on null, before the next two lines dereference the pointer.
  ASSERT_NE(DriverSystemTable, nullptr);
  EXPECT_EQ(DriverBootServices, DriverSystemTable->BootServices);
  EXPECT_EQ(DriverRuntimeServices, DriverSystemTable->RuntimeServices);
}

// Googletest needs unique test names made of letters, digits and underscores, hence the pass
// through TestName.
INSTANTIATE_TEST_SUITE_P(Setup, StartupTest, ::testing::ValuesIn(driver_cases::StartupCases()),
                         [](const auto &Info) { return driver_cases::TestName(Info.param.Name); });

class AdjustTest : public FirmwareTest, public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(AdjustTest, RewritesTypeCodesBelowTheBridge) {
  ExpectLiveBlocks(driver_cases::RunAdjustCase(PciDeviceHookEntry, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Chains, AdjustTest, ::testing::ValuesIn(driver_cases::AdjustCases()),
                         [](const auto &Info) { return driver_cases::TestName(Info.param.Name); });

class ProtocolTest : public FirmwareTest {};

TEST_F(ProtocolTest, SlotsHoldTheNineOperationsInOrder) {
  ASSERT_EQ(PciDeviceHookEntry(nullptr, host::SystemTable()), EFI_SUCCESS);
  ExpectLiveBlocks(1);
  const PCI_DEVICE_HOOK_PROTOCOL *Installed = driver_cases::LocateHookProtocol();
  ASSERT_NE(Installed, nullptr);
  // The slots are filled by position, so the order of this list is the order under test.
  const PCI_DEVICE_HOOK_PROTOCOL Expected = {HookOperation0, HookOperation1, HookOperation2,
                                             HookOperation3, HookOperation4, HookOperation5,
                                             HookOperation6, HookOperation7, HookOperation8};
  // Comparing hex of the whole structure makes two swapped operations show up by offset: with
  // 8-byte pointers, slot 3 starts at byte 24.
  EXPECT_EQ(Hex(Installed, sizeof *Installed), Hex(&Expected, sizeof Expected));
}

TEST_F(ProtocolTest, ShippedListsHoldOnlyTheirEnd) {
  // A null Hook in row 0 ends a list before any row; adding a shipped hook must fail here.
  EXPECT_EQ(HookList0[0].Hook, nullptr);
  EXPECT_EQ(HookList1[0].Hook, nullptr);
  EXPECT_EQ(HookList2[0].Hook, nullptr);
  EXPECT_EQ(HookList3[0].Hook, nullptr);
  EXPECT_EQ(HookList4[0].Hook, nullptr);
  EXPECT_EQ(HookList5[0].Hook, nullptr);
  EXPECT_EQ(HookList6[0].Hook, nullptr);
  EXPECT_EQ(HookList7[0].Hook, nullptr);
  EXPECT_EQ(HookList8[0].Hook, nullptr);
}

TEST_F(ProtocolTest, EmptyListsAnswerUnsupported) {
  ExpectLiveBlocks(driver_cases::RunEmptyListsCase(PciDeviceHookEntry));
}

}  // namespace
