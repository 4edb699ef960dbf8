// Strict reading never refuses what the library itself writes: every text the writers produce for the case
// tables passes the check, every node the readers build is written and read back strictly to the same
// bytes, and so is every path of the boot-path corpus. The refusals themselves are in devpath's table of
// command lines, and below for what a C caller sees of them.
#include <gtest/gtest.h>

#include "BootPathCorpus.h"
#include "DevicePathTables.h"
#include "DevicePathText.h"
#include "FirmwareTest.h"
#include "HexText.h"
#include "NodeTextCases.h"

namespace {

constexpr char EndOfPath[] = "7FFF0400";

class StrictReading : public FirmwareTest {
 protected:
  DEVICE_PATH_TABLES Tables{KeywordReaderTable, NodeWriterTable, NodeLengthTable, host::BootServices()};

  // The path's text in the writers' form, or nothing when it cannot be written.
  std::optional<std::u16string> Write(const std::string &Path, bool DisplayOnly, bool AllowShortcuts) {
    const std::vector<uint8_t> Bytes = FromHex(Path);
    CHAR16 *Text = nullptr;
    const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes.data()),
                                                       Bytes.size(), DisplayOnly, AllowShortcuts, &Tables, &Text);
    if (EFI_ERROR(Result.Status)) return std::nullopt;
    std::u16string Copy = Text;
    Tables.BootServices->FreePool(Text);
    return Copy;
  }

  std::string Read(const std::u16string &Text) {
    EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
    UINTN Size = 0;
    const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
    if (EFI_ERROR(Result.Status)) return std::string("<") + Result.Message + ">";
    std::string Bytes = Hex(Path, Size);
    Tables.BootServices->FreePool(Path);
    return Bytes;
  }

  // The strict reading's bytes, or its message.
  std::string ReadStrictly(const std::u16string &Text, STRICT_READING_PROBLEM &Problem) {
    EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
    UINTN Size = 0;
    const DEVICE_PATH_RESULT Result = DevicePathFromTextStrict(Text.c_str(), &Tables, &Path, &Size, &Problem);
    if (Problem.Message != nullptr) {
      EXPECT_EQ(Path, nullptr);
      return "column " + std::to_string(Problem.Column + 1) + ": " + Utf8(Problem.Message);
    }
    if (EFI_ERROR(Result.Status)) return std::string("<") + Result.Message + ">";
    std::string Bytes = Hex(Path, Size);
    Tables.BootServices->FreePool(Path);
    return Bytes;
  }

  void ExpectNoComplaint(const std::u16string &Text) {
    STRICT_READING_PROBLEM Problem;
    EXPECT_EQ(ReadStrictly(Text, Problem), Read(Text)) << Utf8(Text);
    if (Problem.Message != nullptr) Tables.BootServices->FreePool(Problem.Message);
  }
};

TEST_F(StrictReading, ReadsBackEveryNodeTheReadersBuild) {
  for (const ReaderCase &Case : ReaderCases()) {
    if (!Case.ReadsBack) continue;
    const std::string Path = Case.Node + EndOfPath;
    const auto Text = Write(Path, false, true);
    ASSERT_TRUE(Text) << Path;
    ExpectNoComplaint(*Text);
    EXPECT_EQ(Read(*Text), Path) << Utf8(*Text);
  }
}

TEST_F(StrictReading, AcceptsEveryTextTheWritersWrite) {
  for (const WriterCase &Case : WriterCases()) {
    // A text that does not read back (a display form that leaves fields out) is no case for the check.
    if (!Case.ReadsBack || Read(Case.Text)[0] == '<') continue;
    ExpectNoComplaint(Case.Text);
  }
}

TEST_F(StrictReading, ReadsEveryCorpusPathToItsBytes) {
  const std::vector<BootPathEntry> Corpus = ReadBootPathCorpus(PCIHOOK_BOOT_PATH_CORPUS);
  ASSERT_FALSE(Corpus.empty());
  for (const BootPathEntry &Entry : Corpus) {
    ASSERT_TRUE(Entry.Error.empty()) << "line " << Entry.Line << ": " << Entry.Error;
    const std::u16string Text = Utf16(Entry.Text);
    ExpectNoComplaint(Text);
    EXPECT_EQ(Read(Text), Hex(FromHex(Entry.Bytes))) << Entry.Name;
  }
}

}  // namespace
