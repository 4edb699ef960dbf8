// Keyword lookup takes whole words only, over a table of the keywords that are prefixes of others; the
// library's own tables, looked up through their index, give what a walk over the same rows gives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DevicePathText.h"
#include "HexText.h"

namespace {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI NoNode(CHAR16 *) { return nullptr; }

const KEYWORD_READER_ROW PrefixKeywords[] = {
    {u"Pci", NoNode},       {u"PciRoot", NoNode}, {u"PcieRoot", NoNode}, {u"Acpi", NoNode},    {u"AcpiPath", NoNode},
    {u"AcpiEx", NoNode},    {u"AcpiExp", NoNode}, {u"Fibre", NoNode},    {u"FibreEx", NoNode}, {u"Media", NoNode},
    {u"MediaPath", NoNode}, {u"Fv", NoNode},      {u"FvFile", NoNode},   {nullptr, nullptr},
};

TEST(KeywordLookup, TakesOnlyTheWholeWord) {
  for (const KEYWORD_READER_ROW *Row = PrefixKeywords; Row->Keyword != nullptr; ++Row) {
    const std::u16string Keyword = Row->Keyword;
    EXPECT_EQ(FindKeywordReader(PrefixKeywords, Keyword.data(), Keyword.size()), Row) << Utf8(Keyword);
    // The keyword followed by its parameters, as the path text holds it: only the keyword's units count.
    const std::u16string Node = Keyword + u"(0)";
    EXPECT_EQ(FindKeywordReader(PrefixKeywords, Node.data(), Keyword.size()), Row) << Utf8(Keyword);
  }
  // A counted word may hold a NUL: it equals no keyword, and the comparison stops at the keyword's end.
  using namespace std::string_literals;
  for (const std::u16string &Word : {u""s, u"P"s, u"Pc"s, u"PciR"s, u"PciRoots"s, u"pci"s, u"PCI"s, u"Acpie"s, u"F"s,
                                     u"Pci\0"s, u"Pci\0Root"s, u"Fv\0\0\0\0\0\0\0\0"s})
    EXPECT_EQ(FindKeywordReader(PrefixKeywords, Word.data(), Word.size()), nullptr) << Utf8(Word);
}

VOID EFIAPI NoText(TEXT_ACCUMULATOR *, const EFI_DEVICE_PATH_PROTOCOL *, BOOLEAN, BOOLEAN) {}

TEST(WriterLookup, MatchesTypeAndSubTypeBoth) {
  const NODE_WRITER_ROW Writers[] = {{1, 2, NoText}, {2, 1, NoText}, {0, 0, nullptr}};
  const NODE_LENGTH_ROW Lengths[] = {
      {1, 2, NODE_LENGTH_AT_LEAST, 4, nullptr}, {2, 1, NODE_LENGTH_AT_LEAST, 4, nullptr}, {0, 0, 0, 0, nullptr}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(FindNodeWriter(Writers, Writers[i].Type, Writers[i].SubType), &Writers[i]);
    EXPECT_EQ(FindNodeLength(Lengths, Lengths[i].Type, Lengths[i].SubType), &Lengths[i]);
  }
  for (const auto &[Type, SubType] : {std::pair{1, 1}, {2, 2}, {0, 0}}) {
    EXPECT_EQ(FindNodeWriter(Writers, Type, SubType), nullptr);
    EXPECT_EQ(FindNodeLength(Lengths, Type, SubType), nullptr);
  }
  EXPECT_EQ(FindNodeLength(nullptr, 1, 2), nullptr);
}

// A copy of a table is not the table the index was built for, so it is walked.
template <typename Row>
std::vector<Row> CopyOf(const Row *Table, bool (*IsEnd)(const Row &)) {
  std::vector<Row> Copy;
  do Copy.push_back(*Table);
  while (!IsEnd(*Table++));
  return Copy;
}

TEST(IndexedLookup, GivesWhatTheWalkGives) {
  const auto Readers =
      CopyOf<KEYWORD_READER_ROW>(KeywordReaderTable, [](const KEYWORD_READER_ROW &R) { return R.Keyword == nullptr; });
  size_t Rows = 0;
  for (const KEYWORD_READER_ROW *Row = KeywordReaderTable; Row->Keyword != nullptr; ++Row, ++Rows) {
    const std::u16string Keyword = Row->Keyword;
    EXPECT_EQ(FindKeywordReader(KeywordReaderTable, Keyword.data(), Keyword.size()), Row) << Utf8(Keyword);
    // Words one unit shorter or longer, or with another last unit, hash elsewhere or compare unequal.
    for (const std::u16string &Other : {Keyword.substr(0, Keyword.size() - 1), Keyword + u"x", Keyword + u"(",
                                        Keyword.substr(0, Keyword.size() - 1) + u"_"}) {
      const KEYWORD_READER_ROW *Walked = FindKeywordReader(Readers.data(), Other.data(), Other.size());
      EXPECT_EQ(FindKeywordReader(KeywordReaderTable, Other.data(), Other.size()),
                Walked == nullptr ? nullptr : KeywordReaderTable + (Walked - Readers.data()))
          << Utf8(Other);
    }
  }
  EXPECT_EQ(Rows, 86u);
  EXPECT_EQ(FindKeywordReader(KeywordReaderTable, u"", 0), nullptr);

  const auto Writers =
      CopyOf<NODE_WRITER_ROW>(NodeWriterTable, [](const NODE_WRITER_ROW &R) { return R.Writer == nullptr; });
  const auto Lengths = CopyOf<NODE_LENGTH_ROW>(NodeLengthTable, [](const NODE_LENGTH_ROW &R) { return R.Type == 0; });
  for (int Type = 0; Type < 256; ++Type)
    for (int SubType = 0; SubType < 256; ++SubType) {
      const NODE_WRITER_ROW *Writer = FindNodeWriter(Writers.data(), Type, SubType);
      const NODE_LENGTH_ROW *Length = FindNodeLength(Lengths.data(), Type, SubType);
      EXPECT_EQ(FindNodeWriter(NodeWriterTable, Type, SubType),
                Writer == nullptr ? nullptr : NodeWriterTable + (Writer - Writers.data()))
          << Type << "," << SubType;
      EXPECT_EQ(FindNodeLength(NodeLengthTable, Type, SubType),
                Length == nullptr ? nullptr : NodeLengthTable + (Length - Lengths.data()))
          << Type << "," << SubType;
    }
}

}  // namespace
