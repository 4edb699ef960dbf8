// Allocation-failure sweep: a case is run once to count its pool allocations, then again with the first,
// the second, ... of them failing. Every faulted run must fail cleanly: report failure (NULL or an error),
// never succeed on memory it did not get, and leave no pool block behind.
#ifndef PCIHOOK_TESTS_ALLOCATION_SWEEP_H
#define PCIHOOK_TESTS_ALLOCATION_SWEEP_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Convert.h"
#include "DevicePathText.h"
#include "HostFirmware.h"

// Run() performs the case, releases whatever it got and returns whether it succeeded. Returns the number
// of allocations the case makes.
template <typename Case>
uint64_t SweepAllocations(Case Run) {
  const uint64_t Before = host::Pool().Allocations;
  Run();
  const uint64_t Count = host::Pool().Allocations - Before;
  EXPECT_EQ(host::Pool().LiveBlocks, 0u) << "without any fault";
  for (uint64_t Nth = 1; Nth <= Count; ++Nth) {
    host::FailAllocation(Nth);
    const bool Succeeded = Run();
    host::FailAllocation(0);
    EXPECT_FALSE(Succeeded) << "allocation " << Nth << " of " << Count << " failed, yet the case succeeded";
    EXPECT_EQ(host::Pool().LiveBlocks, 0u) << "blocks left after allocation " << Nth << " of " << Count << " failed";
    if (::testing::Test::HasFailure()) break;
  }
  return Count;
}

// Whole-path conversions that keep nothing: whether each succeeded. A failure returns nothing.
inline bool ConvertsFromText(const DEVICE_PATH_TABLES &Tables, const std::u16string &Text) {
  const convert::Outcome Out = convert::FromText(Tables, Text);
  EXPECT_EQ(Out.Succeeded, Out.Returned);
  return Out.Succeeded;
}

inline bool ConvertsToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, BOOLEAN DisplayOnly,
                           BOOLEAN AllowShortcuts) {
  const convert::Outcome Out = convert::ToText(Tables, Path, DisplayOnly != FALSE, AllowShortcuts != FALSE);
  EXPECT_EQ(Out.Succeeded, Out.Returned);
  return Out.Succeeded;
}

#endif
