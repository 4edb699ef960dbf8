// Keyword lookup takes whole words only, over a table of the keywords that are prefixes of others.
#include <gtest/gtest.h>

#include <utility>

#include <string>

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

}  // namespace
