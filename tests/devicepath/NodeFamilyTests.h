// Helpers of the node tests: one reader by keyword, and whole paths through the two conversions.
#ifndef PCIHOOK_TESTS_NODE_FAMILY_TESTS_H
#define PCIHOOK_TESTS_NODE_FAMILY_TESTS_H

#include <string>
#include <vector>

#include "Convert.h"
#include "HexText.h"
#include "TextLibraries.h"

// The node the keyword's reader builds from Parameters (split in place, so passed by value), or NULL.
inline EFI_DEVICE_PATH_PROTOCOL *ReadNode(const DEVICE_PATH_TABLES &Tables, const std::u16string &Keyword,
                                          std::u16string Parameters) {
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, Keyword.data(), Keyword.size());
  EXPECT_NE(Row, nullptr) << Utf8(Keyword);
  return Row == nullptr ? nullptr : Row->Reader(Parameters.data());
}

using convert::NodeLength;

// The text of a binary path (with its end node) through the whole-path writer, or "<failed>".
inline std::u16string PathToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, bool DisplayOnly,
                                 bool AllowShortcuts) {
  const convert::Outcome Out = convert::ToText(Tables, Path, DisplayOnly, AllowShortcuts);
  EXPECT_EQ(Out.Result.Status, EFI_SUCCESS) << Out.Result.Message << " at byte " << Out.Result.Position;
  return Out.Returned ? Out.Text : u"<failed>";
}

// The bytes of a path text, as hex, through the whole-path reader, or "<failed>".
inline std::string PathFromText(const DEVICE_PATH_TABLES &Tables, const std::u16string &Text) {
  const convert::Outcome Out = convert::FromText(Tables, Text);
  EXPECT_EQ(Out.Result.Status, EFI_SUCCESS) << Out.Result.Message << " at column " << Out.Result.Position;
  return Out.Returned ? Hex(Out.Bytes) : "<failed>";
}

// The text of a binary path given as hex, without shortcuts.
inline std::u16string PathText(const DEVICE_PATH_TABLES &Tables, const std::string &PathHex, bool DisplayOnly = false) {
  return PathToText(Tables, FromHex(PathHex), DisplayOnly, false);
}

#endif
