// Case tables of the node readers and writers, shared by the host and image runs and by the round trips.
// Each node family adds its rows to ReaderCases() and WriterCases().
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

void PrintTo(const ReaderCase &Case, std::ostream *Out);
void PrintTo(const WriterCase &Case, std::ostream *Out);

#endif
