#include "NodeTextCases.h"

#include <initializer_list>

#include "HexText.h"

std::vector<ReaderCase> GenericReaderCases() {
  return {
      // Generic forms: Type from the keyword (or the first parameter of "Path"), SubType, then data bytes.
      {u"HardwarePath", u"5,0A0B", "010506000A0B"},
      {u"Path", u"4,0x11,ff", "04110500FF"},
      {u"Msg", u"11", "030B0400"},
      {u"AcpiPath", u"0x3,00FF",
       "02030600"
       "00FF"},
      {u"MediaPath", u"1,abcDEF", "04010700ABCDEF"},
      {u"BbsPath", u"", "05000400"},
      {u"Path", u"", "00000400"},
      // Type and SubType keep their low 8 bits; parameters beyond the form's are ignored.
      {u"Path", u"0x101,0x2FF,0A,extra", "01FF05000A"},
      {u"MediaPath", u"2,,0A0B", "04020400"},
      // An odd final digit is ignored; data that is not all hex digits gives zero bytes of its length.
      {u"HardwarePath", u"1,ABC", "01010500AB"},
      {u"HardwarePath", u"1,0x12", "010106000000"},
      {u"Msg", u"1,0A 0B",
       "0301060000"
       "00"},
      // A SubType that is not a number reads as 0.
      {u"BbsPath", u"boot,01", "0500050001"},
  };
}

std::vector<WriterCase> GenericWriterCases() {
  return {
      // The end of an instance separates instances, whatever the flags.
      {"7F010400", false, false, u","},
      {"7F010400", true, true, u","},
  };
}

template <typename Case>
std::vector<Case> Joined(std::initializer_list<std::vector<Case>> Families) {
  std::vector<Case> All;
  for (const std::vector<Case> &Family : Families) All.insert(All.end(), Family.begin(), Family.end());
  return All;
}

const std::vector<ReaderCase> &ReaderCases() {
  static const std::vector<ReaderCase> Cases = Joined({
      GenericReaderCases(),
      HardwareReaderCases(),
      AcpiReaderCases(),
      BbsReaderCases(),
      StorageReaderCases(),
      UsbReaderCases(),
      VendorReaderCases(),
      NetworkReaderCases(),
      WirelessReaderCases(),
      MediaReaderCases(),
  });
  return Cases;
}

const std::vector<WriterCase> &WriterCases() {
  static const std::vector<WriterCase> Cases = Joined({
      GenericWriterCases(),
      HardwareWriterCases(),
      AcpiWriterCases(),
      BbsWriterCases(),
      StorageWriterCases(),
      UsbWriterCases(),
      VendorWriterCases(),
      NetworkWriterCases(),
      WirelessWriterCases(),
      MediaWriterCases(),
  });
  return Cases;
}

template <typename Case>
std::vector<Case> ThatReadBack(const std::vector<Case> &Cases) {
  std::vector<Case> Kept;
  for (const Case &Each : Cases)
    if (Each.ReadsBack) Kept.push_back(Each);
  return Kept;
}

const std::vector<ReaderCase> &ReaderCasesThatReadBack() {
  static const std::vector<ReaderCase> Cases = ThatReadBack(ReaderCases());
  return Cases;
}

const std::vector<WriterCase> &WriterCasesThatReadBack() {
  static const std::vector<WriterCase> Cases = ThatReadBack(WriterCases());
  return Cases;
}

void PrintTo(const ReaderCase &Case, std::ostream *Out) {
  *Out << Utf8(Case.Keyword) << "(" << Utf8(Case.Parameters) << ") -> " << Case.Node;
}

void PrintTo(const WriterCase &Case, std::ostream *Out) {
  *Out << Case.Node << (Case.DisplayOnly ? " display-only" : "") << (Case.AllowShortcuts ? " shortcuts" : "") << " -> "
       << Utf8(Case.Text);
}
