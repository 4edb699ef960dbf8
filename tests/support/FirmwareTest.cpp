#include "FirmwareTest.h"

#include "FirmwareServices.h"

void FirmwareTest::SetUp() {
  host::Reset();
  host::RecordCalls(true);
  // The library's pool helpers go through the driver's boot-services pointer; tests that do not run the
  // entry point bind it to the host firmware here.
  DriverSystemTable = host::SystemTable();
  DriverBootServices = host::BootServices();
  DriverRuntimeServices = host::RuntimeServices();
}

void FirmwareTest::TearDown() {
  const host::PoolReport Pool = host::Pool();
  EXPECT_EQ(Pool.LiveBlocks, ExpectedLiveBlocks) << Pool.LiveBytes << " bytes still allocated";
  EXPECT_EQ(Pool.DoubleFrees, 0u);
  EXPECT_EQ(Pool.ForeignFrees, 0u);
  host::Reset();
}
