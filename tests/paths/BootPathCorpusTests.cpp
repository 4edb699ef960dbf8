// The boot-path corpus against both builds of the library: each path's text reads to exactly its bytes, and
// its bytes write back (DisplayOnly FALSE, AllowShortcuts TRUE) to exactly its text. A malformed entry of
// the file fails here with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <tuple>

#include "../devicepath/TextLibraries.h"
#include "BootPathCorpus.h"
#include "HexText.h"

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

std::string LowerHex(const void *Bytes, size_t Size) {
  std::string Text = Hex(Bytes, Size);
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return std::tolower(c); });
  return Text;
}

class BootPathCorpusTest : public FirmwareTest,
                           public ::testing::WithParamInterface<std::tuple<TextLibrary, BootPathEntry>> {};

TEST_P(BootPathCorpusTest, TextAndBytesConvertToEachOther) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const BootPathEntry &Entry = std::get<1>(GetParam());
  const std::string Where = std::string(PCIHOOK_BOOT_PATH_CORPUS) + ":" + std::to_string(Entry.Line);
  ASSERT_TRUE(Entry.Error.empty()) << Where << ": " << Entry.Error;
  SCOPED_TRACE(Where + " " + Entry.Name);

  const std::u16string Text = Utf16(Entry.Text);
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
  EXPECT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at column " << Result.Position;
  if (Path != nullptr) {
    EXPECT_EQ(LowerHex(Path, Size), Entry.Bytes) << "text to bytes";
    Tables.BootServices->FreePool(Path);
  }

  const std::vector<uint8_t> Bytes = FromHex(Entry.Bytes);
  CHAR16 *Written = nullptr;
  Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes.data()), Bytes.size(), FALSE, TRUE,
                            &Tables, &Written);
  EXPECT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at byte " << Result.Position;
  if (Written != nullptr) {
    EXPECT_EQ(Utf8(Written), Entry.Text) << "bytes to text";
    Tables.BootServices->FreePool(Written);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BootPathCorpusTest,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(Corpus())), CaseName);

}  // namespace
