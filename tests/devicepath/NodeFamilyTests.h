// Helpers of the node tests: one reader by keyword, and whole paths through the two conversions.
#ifndef PCIHOOK_TESTS_NODE_FAMILY_TESTS_H
#define PCIHOOK_TESTS_NODE_FAMILY_TESTS_H

#include <string>
#include <vector>

#include "HexText.h"
#include "TextLibraries.h"

// The node the keyword's reader builds from Parameters (split in place, so passed by value), or NULL.
inline EFI_DEVICE_PATH_PROTOCOL *ReadNode(const DEVICE_PATH_TABLES &Tables, const std::u16string &Keyword,
                                          std::u16string Parameters) {
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, Keyword.data(), Keyword.size());
  EXPECT_NE(Row, nullptr) << Utf8(Keyword);
  return Row == nullptr ? nullptr : Row->Reader(Parameters.data());
}

inline size_t NodeLength(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return static_cast<size_t>(Node->Length[0] | Node->Length[1] << 8);
}

// The text of a binary path (with its end node) through the whole-path writer, or "<failed>".
inline std::u16string PathToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, bool DisplayOnly,
                                 bool AllowShortcuts) {
  CHAR16 *Text = nullptr;
  const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()),
                                                     Path.size(), DisplayOnly, AllowShortcuts, &Tables, &Text);
  EXPECT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at byte " << Result.Position;
  if (Text == nullptr) return u"<failed>";
  std::u16string Copy = Text;
  Tables.BootServices->FreePool(Text);
  return Copy;
}

// The bytes of a path text, as hex, through the whole-path reader, or "<failed>".
inline std::string PathFromText(const DEVICE_PATH_TABLES &Tables, const std::u16string &Text) {
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
  EXPECT_EQ(Result.Status, EFI_SUCCESS) << Result.Message << " at column " << Result.Position;
  if (Path == nullptr) return "<failed>";
  std::string Bytes = Hex(Path, Size);
  Tables.BootServices->FreePool(Path);
  return Bytes;
}

// The text of a binary path given as hex, without shortcuts.
inline std::u16string PathText(const DEVICE_PATH_TABLES &Tables, const std::string &PathHex, bool DisplayOnly = false) {
  return PathToText(Tables, FromHex(PathHex), DisplayOnly, false);
}

#endif
