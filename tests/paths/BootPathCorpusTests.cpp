// The boot-path corpus against both builds of the library: each path's text reads to exactly its bytes, and
// its bytes write back (DisplayOnly FALSE, AllowShortcuts TRUE) to exactly its text. A malformed entry of
// the file fails here with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <tuple>

#include "../devicepath/NodeFamilyTests.h"
#include "AllocationSweep.h"
#include "BootPathCorpus.h"

namespace {

const std::vector<BootPathEntry> &Corpus() {
  static const std::vector<BootPathEntry> Entries = ReadBootPathCorpus(PCIHOOK_BOOT_PATH_CORPUS);
  return Entries;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TextLibrary, BootPathEntry>> &Info) {
  const BootPathEntry &Entry = std::get<1>(Info.param);
  return NameOf(std::get<0>(Info.param)) + "_" +
         (Entry.Error.empty() ? Entry.Name : "Line" + std::to_string(Entry.Line) + "_" + std::to_string(Info.index));
}

class BootPathCorpusTest : public FirmwareTest,
                           public ::testing::WithParamInterface<std::tuple<TextLibrary, BootPathEntry>> {};

TEST_P(BootPathCorpusTest, TextAndBytesConvertToEachOther) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const BootPathEntry &Entry = std::get<1>(GetParam());
  const std::string Where = std::string(PCIHOOK_BOOT_PATH_CORPUS) + ":" + std::to_string(Entry.Line);
  ASSERT_TRUE(Entry.Error.empty()) << Where << ": " << Entry.Error;
  SCOPED_TRACE(Where + " " + Entry.Name);

  std::string Bytes = PathFromText(Tables, Utf16(Entry.Text));
  std::transform(Bytes.begin(), Bytes.end(), Bytes.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(Bytes, Entry.Bytes) << "text to bytes";
  EXPECT_EQ(Utf8(PathToText(Tables, FromHex(Entry.Bytes), false, true)), Entry.Text) << "bytes to text";
}

TEST_P(BootPathCorpusTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const BootPathEntry &Entry = std::get<1>(GetParam());
  ASSERT_TRUE(Entry.Error.empty()) << Entry.Error;
  // The host library's readers build their nodes in the path itself, which a corpus path's stack room holds:
  // only the result is allocated, and the Dns reader's copy of its parameters. The image's readers allocate
  // each node from the pool.
  const uint64_t FromText = SweepAllocations([&] { return ConvertsFromText(Tables, Utf16(Entry.Text)); });
  if (std::get<0>(GetParam()) == TextLibrary::Host) {
    EXPECT_GE(FromText, 1u);
    EXPECT_LE(FromText, 2u);
  } else {
    EXPECT_GE(FromText, 2u);
  }
  EXPECT_GE(SweepAllocations([&] { return ConvertsToText(Tables, FromHex(Entry.Bytes), FALSE, TRUE); }), 1u);
}

INSTANTIATE_TEST_SUITE_P(Corpus, BootPathCorpusTest,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(Corpus())), CaseName);

}  // namespace
