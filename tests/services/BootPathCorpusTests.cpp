// The boot-path corpus through the protocols: each path's text reads to exactly its bytes, and its bytes
// write back (DisplayOnly FALSE, AllowShortcuts TRUE) to exactly its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "BootPathCorpus.h"
#include "ServiceInterfaces.h"

namespace {

const std::vector<BootPathEntry> &Corpus() {
  static const std::vector<BootPathEntry> Entries = ReadBootPathCorpus(PCIHOOK_BOOT_PATH_CORPUS);
  return Entries;
}

class CorpusTest : public ServicesTestOf<std::tuple<ServicesBuild, BootPathEntry>> {};

TEST_P(CorpusTest, TextAndBytesConvertToEachOther) {
  const BootPathEntry &Entry = std::get<1>(GetParam());
  // The error is checked first, since the text and bytes of an entry that failed to read mean
  // nothing.
  ASSERT_TRUE(Entry.Error.empty()) << "line " << Entry.Line << ": " << Entry.Error;
  std::string Bytes = TakePath(FromText->ConvertTextToDevicePath(Utf16(Entry.Text).c_str()));
  // The corpus comparison is in lower case, so the hex is lowered first. The lambda takes unsigned
  // char because tolower is undefined for negative values.
  std::transform(Bytes.begin(), Bytes.end(), Bytes.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(Bytes, Entry.Bytes) << "text to bytes";
  const std::vector<uint8_t> Path = FromHex(Entry.Bytes);
  EXPECT_EQ(TakeText(ToText->ConvertDevicePathToText(AsPath(Path), FALSE, TRUE)), Entry.Text) << "bytes to text";
  // The size includes the end node, which the corpus bytes hold as well.
  EXPECT_EQ(Utilities->GetDevicePathSize(AsPath(Path)), Path.size());
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(Corpus())),
                         [](const auto &Info) {
                           // GoogleTest needs a unique name for each case. An entry that failed to
                           // read may have no usable name, so its line number stands in, as in
                           // Line12.
                           const BootPathEntry &Entry = std::get<1>(Info.param);
                           return NameOf(std::get<0>(Info.param)) + "_" +
                                  (Entry.Error.empty() ? Entry.Name : "Line" + std::to_string(Entry.Line));
                         });

}  // namespace
