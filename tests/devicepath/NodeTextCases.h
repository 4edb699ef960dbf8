// Case tables of the node readers and writers, shared by the host and image runs and by the round trips.
// Each node family keeps its rows in its own file (FamilyNodeCases.cpp); ReaderCases() and WriterCases()
// are all of them.
#ifndef PCIHOOK_TESTS_NODE_TEXT_CASES_H
#define PCIHOOK_TESTS_NODE_TEXT_CASES_H

#include <ostream>
#include <string>
#include <vector>

struct ReaderCase {
  std::u16string Keyword;
  std::u16string Parameters;  // the text between the parentheses
  std::string Node;           // expected node bytes, hex
  // The writer's text of Node reads back to Node (false for forms that leave fields out).
  bool ReadsBack = true;
};

struct WriterCase {
  std::string Node;  // node bytes, hex
  bool DisplayOnly;
  bool AllowShortcuts;
  std::u16string Text;
  // Reading Text back and writing it again gives Text (false for forms that leave fields out).
  bool ReadsBack = true;
};

const std::vector<ReaderCase> &ReaderCases();
const std::vector<WriterCase> &WriterCases();
// The cases whose ReadsBack holds, in the same order: the round trips are built over these alone.
const std::vector<ReaderCase> &ReaderCasesThatReadBack();
const std::vector<WriterCase> &WriterCasesThatReadBack();

// One pair a node family.
std::vector<ReaderCase> GenericReaderCases();
std::vector<WriterCase> GenericWriterCases();
std::vector<ReaderCase> HardwareReaderCases();
std::vector<WriterCase> HardwareWriterCases();
std::vector<ReaderCase> AcpiReaderCases();
std::vector<WriterCase> AcpiWriterCases();
std::vector<ReaderCase> BbsReaderCases();
std::vector<WriterCase> BbsWriterCases();
std::vector<ReaderCase> StorageReaderCases();
std::vector<WriterCase> StorageWriterCases();
std::vector<ReaderCase> UsbReaderCases();
std::vector<WriterCase> UsbWriterCases();
std::vector<ReaderCase> VendorReaderCases();
std::vector<WriterCase> VendorWriterCases();
std::vector<ReaderCase> NetworkReaderCases();
std::vector<WriterCase> NetworkWriterCases();
std::vector<ReaderCase> WirelessReaderCases();
std::vector<WriterCase> WirelessWriterCases();
std::vector<ReaderCase> MediaReaderCases();
std::vector<WriterCase> MediaWriterCases();

void PrintTo(const ReaderCase &Case, std::ostream *Out);
void PrintTo(const WriterCase &Case, std::ostream *Out);

#endif
