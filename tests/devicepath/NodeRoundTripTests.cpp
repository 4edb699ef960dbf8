// Whole-path round trips of every case: a node a reader builds is written and read back to the same bytes,
// and a text in the writers' form is read and written back to the same text.
#include <gtest/gtest.h>

#include <tuple>

#include "HexText.h"
#include "NodeTextCases.h"
#include "TextLibraries.h"

namespace {

constexpr char EndOfPath[] = "7FFF0400";

std::u16string ToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, bool DisplayOnly,
                      bool AllowShortcuts) {
  CHAR16 *Text = nullptr;
  const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()),
                                                     Path.size(), DisplayOnly, AllowShortcuts, &Tables, &Text);
  EXPECT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at byte " << Result.Position;
  if (Text == nullptr) return u"<failed>";
  std::u16string Copy = Text;
  Tables.BootServices->FreePool(Text);
  return Copy;
}

std::string FromText(const DEVICE_PATH_TABLES &Tables, const std::u16string &Text) {
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
  EXPECT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at column " << Result.Position;
  if (Path == nullptr) return "<failed>";
  std::string Bytes = Hex(Path, Size);
  Tables.BootServices->FreePool(Path);
  return Bytes;
}

class ReaderRoundTrip : public FirmwareTest,
                        public ::testing::WithParamInterface<std::tuple<TextLibrary, ReaderCase>> {};

TEST_P(ReaderRoundTrip, NodeReadsBackFromItsText) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ReaderCase &Case = std::get<1>(GetParam());
  if (!Case.ReadsBack) GTEST_SKIP() << "its text leaves fields out";
  const std::string Path = Case.Node + EndOfPath;
  const std::u16string Text = ToText(Tables, FromHex(Path), false, true);
  EXPECT_EQ(FromText(Tables, Text), Path) << Utf8(Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderRoundTrip,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ReaderCases())),
                         LibraryAndIndex<ReaderCase>);

class WriterRoundTrip : public FirmwareTest,
                        public ::testing::WithParamInterface<std::tuple<TextLibrary, WriterCase>> {};

TEST_P(WriterRoundTrip, TextReadsBackToItself) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const WriterCase &Case = std::get<1>(GetParam());
  if (!Case.ReadsBack) GTEST_SKIP() << "the form does not read back";
  const std::string Path = FromText(Tables, Case.Text);
  EXPECT_EQ(Utf8(ToText(Tables, FromHex(Path), Case.DisplayOnly, Case.AllowShortcuts)), Utf8(Case.Text)) << Path;
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterRoundTrip,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(WriterCases())),
                         LibraryAndIndex<WriterCase>);

}  // namespace
