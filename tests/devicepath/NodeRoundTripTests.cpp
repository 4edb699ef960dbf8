// Whole-path round trips of every case: a node a reader builds is written and read back to the same bytes,
// and a text in the writers' form is read and written back to the same text. Cases whose text leaves fields
// out, or whose form does not read back, are no round trip and are not in these suites.
#include <gtest/gtest.h>

#include <tuple>

#include "HexText.h"
#include "NodeFamilyTests.h"
#include "NodeTextCases.h"

namespace {

constexpr char EndOfPath[] = "7FFF0400";

class ReaderRoundTrip : public FirmwareTest,
                        public ::testing::WithParamInterface<std::tuple<TextLibrary, ReaderCase>> {};

TEST_P(ReaderRoundTrip, NodeReadsBackFromItsText) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ReaderCase &Case = std::get<1>(GetParam());
  const std::string Path = Case.Node + EndOfPath;
  const std::u16string Text = PathToText(Tables, FromHex(Path), false, true);
  EXPECT_EQ(PathFromText(Tables, Text), Path) << Utf8(Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderRoundTrip,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ReaderCasesThatReadBack())),
                         LibraryAndIndex<ReaderCase>);

class WriterRoundTrip : public FirmwareTest,
                        public ::testing::WithParamInterface<std::tuple<TextLibrary, WriterCase>> {};

TEST_P(WriterRoundTrip, TextReadsBackToItself) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const WriterCase &Case = std::get<1>(GetParam());
  const std::string Path = PathFromText(Tables, Case.Text);
  EXPECT_EQ(Utf8(PathToText(Tables, FromHex(Path), Case.DisplayOnly, Case.AllowShortcuts)), Utf8(Case.Text)) << Path;
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterRoundTrip,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(WriterCasesThatReadBack())),
                         LibraryAndIndex<WriterCase>);

}  // namespace
