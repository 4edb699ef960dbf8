// Base fixture for every test that touches firmware services: a fresh host firmware, the library bound to
// its boot services, and at the end the check that no pool block is left and no free went wrong.
#ifndef PCIHOOK_TESTS_FIRMWARE_TEST_H
#define PCIHOOK_TESTS_FIRMWARE_TEST_H

#include <gtest/gtest.h>

#include "HostFirmware.h"

class FirmwareTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Blocks a test hands back on purpose (e.g. an installed interface) before the pool check.
  void ExpectLiveBlocks(uint64_t Count) { ExpectedLiveBlocks = Count; }

 private:
  uint64_t ExpectedLiveBlocks = 0;
};

#endif
