// Strict reading never refuses what the library itself writes: every text the writers produce for the case
// tables passes the check, every node the readers build is written and read back strictly to the same
// bytes, and so is every path of the boot-path corpus. The refusals themselves are in devpath's table of
// command lines, and below for what a C caller sees of them.
#include <gtest/gtest.h>

#include "BootPathCorpus.h"
#include "Convert.h"
#include "DevicePathTables.h"
#include "DevicePathText.h"
#include "FirmwareTest.h"
#include "HexText.h"
#include "NodeTextCases.h"

namespace {

constexpr char EndOfPath[] = "7FFF0400";

class StrictReading : public FirmwareTest {
 protected:
  DEVICE_PATH_TABLES Tables = convert::HostTables();

  // The path's text in the writers' form, or nothing when it cannot be written.
  std::optional<std::u16string> Write(const std::string &Path, bool DisplayOnly, bool AllowShortcuts) {
    const convert::Outcome Out = convert::ToText(Tables, FromHex(Path), DisplayOnly, AllowShortcuts);
    if (!Out.Succeeded) return std::nullopt;
    return Out.Text;
  }

  std::string Read(const std::u16string &Text) {
    const convert::Outcome Out = convert::FromText(Tables, Text);
    if (!Out.Succeeded) return std::string("<") + Out.Result.Message + ">";
    return Hex(Out.Bytes);
  }

  // The strict reading's bytes, or its message.
  std::string ReadStrictly(const std::u16string &Text) {
    const convert::Outcome Out = convert::FromTextStrictly(Tables, Text);
    if (!Out.Complaint.empty()) {
      EXPECT_FALSE(Out.Returned);
      return "column " + std::to_string(Out.Problem.Column + 1) + ": " + Utf8(Out.Complaint);
    }
    if (!Out.Succeeded) return std::string("<") + Out.Result.Message + ">";
    return Hex(Out.Bytes);
  }

  void ExpectNoComplaint(const std::u16string &Text) { EXPECT_EQ(ReadStrictly(Text), Read(Text)) << Utf8(Text); }
};

// The property: whatever text a writer gives for a node, with any flags, strict reading accepts it when it
// reads back to the node's bytes (a display-only form may leave fields out; such a text is no case).
TEST_F(StrictReading, AcceptsEveryWrittenTextThatReadsBackInAnyFlags) {
  size_t Checked = 0;
  for (const ReaderCase &Case : ReaderCases()) {
    const std::string Path = Case.Node + EndOfPath;
    for (const bool DisplayOnly : {false, true})
      for (const bool Shortcuts : {false, true}) {
        const auto Text = Write(Path, DisplayOnly, Shortcuts);
        if (!Text || Read(*Text) != Path) continue;
        ExpectNoComplaint(*Text);
        ++Checked;
      }
  }
  EXPECT_GT(Checked, ReaderCases().size());  // most nodes read back in more than one form
}

// Forms a writer would not choose but a reader takes whole: the same bytes as the writer's own text.
TEST_F(StrictReading, AcceptsEveryFormAReaderTakesWhole) {
  const struct {
    std::u16string Typed;
    std::u16string Written;
  } Cases[] = {
      {u"Acpi(HWP0002,0x0)", u"Acpi(0x000222F0,0x0)"},  // EISA letters other than PNP
      {u"Acpi(pnp0a03,0)", u"PciRoot(0x0)"},            // letters in either case
      {u"Pci(31,2)", u"Pci(0x1F,0x2)"},                 // numbers in either base
      {u"HD(1,GPT,4d8c7876-2c17-4b30-aa9f-8a0a21af5998,2048,1048576)",
       u"HD(1,GPT,4D8C7876-2C17-4B30-AA9F-8A0A21AF5998,0x800,0x100000)"},                  // a GUID in lower case
      {u"UsbWwid(0x781,0x5581,0x0,4C530001)", u"UsbWwid(0x781,0x5581,0x0,\"4C530001\")"},  // no quotes
      {u"AcpiEx(@@@0000,PNP0A03,0x0,,,)", u"AcpiEx(@@@0000,PNP0A03,0x0,,,)"},              // the writer's letter for 0
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(Utf8(C.Typed));
    ASSERT_EQ(Read(C.Typed), Read(C.Written));
    ExpectNoComplaint(C.Typed);
  }
}

TEST_F(StrictReading, AcceptsEveryTextTheWritersWrite) {
  // A text that does not read back (a display form that leaves fields out) is no case for the check.
  for (const WriterCase &Case : WriterCasesThatReadBack()) {
    if (Read(Case.Text)[0] == '<') continue;
    ExpectNoComplaint(Case.Text);
  }
}

// What a C caller gets for a refusal: the parameter's place and number, its node's keyword, and what the
// lenient reading makes of it, beside the message devpath prints.
TEST_F(StrictReading, ReportsTheParameterItsNodeAndTheLenientReading) {
  const struct {
    std::u16string Text;
    UINTN Column, Parameter;
    std::u16string Keyword, Typed;
    const char16_t *Reading;  // nullptr: the message names none
    std::string Message;
  } Cases[] = {
      {u"PciRoot(0x0)/Pci(300,1)", 17, 1, u"Pci", u"300", u"44",
       "parameter 1 of Pci: '300' is too big for its field (the library reads it as 44)"},
      {u"IPv4(192.168.1.300)", 5, 1, u"IPv4", u"192.168.1.300", u"0.0.0.0",
       "parameter 1 of IPv4: '192.168.1.300' is not an IPv4 address (the library reads it as 0.0.0.0)"},
      {u"Path(1,5,0A0B,7)", 14, 4, u"Path", u"7", nullptr,
       "parameter 4 of Path: '7' is beyond the parameters Path takes (the library ignores it)"},
      {u"Msg(1)/VenPcAnsi(x)", 17, 0, u"VenPcAnsi", u"x", u"x",
       "VenPcAnsi takes no parameters (the library ignores 'x')"},
      {u"AcpiAdr(,5)", 9, 2, u"AcpiAdr", u"5", nullptr,
       "parameter 2 of AcpiAdr: '5' is beyond the parameters AcpiAdr takes (the library ignores it)"},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(Utf8(C.Text));
    STRICT_READING_PROBLEM Problem;
    EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
    UINTN Size = 0;
    const DEVICE_PATH_RESULT Result = DevicePathFromTextStrict(C.Text.c_str(), &Tables, &Path, &Size, &Problem);
    ASSERT_NE(Problem.Message, nullptr);
    EXPECT_EQ(Result.Status, EFI_INVALID_PARAMETER);
    EXPECT_EQ(Result.Position, C.Column);
    EXPECT_EQ(Path, nullptr);
    EXPECT_EQ(Size, 0u);
    EXPECT_EQ(Problem.Column, C.Column);
    EXPECT_EQ(Problem.Parameter, C.Parameter);
    EXPECT_EQ(C.Text.substr(Problem.KeywordStart, Problem.KeywordLength), C.Keyword);
    EXPECT_EQ(C.Text.substr(Problem.ParameterStart, Problem.ParameterLength), C.Typed);
    EXPECT_EQ(Problem.Reading == nullptr ? "<none>" : Utf8(Problem.Reading),
              C.Reading == nullptr ? "<none>" : Utf8(C.Reading));
    EXPECT_EQ(Utf8(Problem.Message), C.Message);
    EXPECT_FALSE(Problem.Unchecked);
    Tables.BootServices->FreePool(Problem.Message);
  }
}

// A failing allocation anywhere in strict reading, in the nodes it settles from the scans and in those it
// checks in full, is reported as out of resources, never as a verdict, and leaves no block.
TEST_F(StrictReading, AFailedAllocationIsReportedAndLeavesNothing) {
  const std::u16string Accepted = u"PciRoot(0x0)/Pci(0x1F,0x2)/SasEx(0x1,0x2,0x3,NoTopology,0,0,0)/\\EFI\\X.EFI";
  const std::u16string Refused = Accepted + u"/Pci(300,1)";
  for (const bool Refuses : {false, true}) {
    const std::u16string &Text = Refuses ? Refused : Accepted;
    SCOPED_TRACE(Utf8(Text));
    for (uint64_t Nth = 1;; ++Nth) {
      STRICT_READING_PROBLEM Problem;
      EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
      UINTN Size = 0;
      host::FailAllocation(Nth);
      const DEVICE_PATH_RESULT Result = DevicePathFromTextStrict(Text.c_str(), &Tables, &Path, &Size, &Problem);
      host::FailAllocation(0);
      if (Result.Status != EFI_OUT_OF_RESOURCES) {
        EXPECT_EQ(Result.Status, Refuses ? EFI_INVALID_PARAMETER : EFI_SUCCESS)
            << "allocation " << Nth << " failed: " << (Problem.Message ? Utf8(Problem.Message) : "");
        EXPECT_EQ(Problem.Message != nullptr, Refuses);
        EXPECT_EQ(Path != nullptr, !Refuses);
        if (Path != nullptr) Tables.BootServices->FreePool(Path);
        if (Problem.Message != nullptr) Tables.BootServices->FreePool(Problem.Message);
        EXPECT_GT(Nth, 3u);
        break;
      }
      EXPECT_EQ(Path, nullptr);
      EXPECT_EQ(Problem.Message, nullptr);
      ASSERT_EQ(host::Pool().LiveBlocks, 0u) << "after failing allocation " << Nth;
    }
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
