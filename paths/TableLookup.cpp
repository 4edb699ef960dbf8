// Lookups in the two tables and the length rule that decides whether a node may go to its writer.
#include "ByteAccess.h"
#include "DevicePathText.h"

extern "C" {

const KEYWORD_READER_ROW *FindKeywordReader(const KEYWORD_READER_ROW *Readers, const CHAR16 *Keyword,
                                            UINTN KeywordLength) {
  // Most rows differ from the word in their first code unit (the NUL for an empty word).
  const CHAR16 First = KeywordLength == 0 ? u'\0' : Keyword[0];
  for (const KEYWORD_READER_ROW *Row = Readers; Row->Keyword != nullptr; ++Row) {
    if (Row->Keyword[0] != First) continue;
    // Whole word: every code unit equal and the row's keyword ends just there, so "Pci" never takes
    // "PciRoot" and "PciRoot" never takes "Pci". The row's NUL ends the walk even when the counted word
    // holds a NUL there.
    UINTN i = 0;
    while (i < KeywordLength && Row->Keyword[i] != u'\0' && Row->Keyword[i] == Keyword[i]) ++i;
    if (i == KeywordLength && Row->Keyword[i] == u'\0') return Row;
  }
  return nullptr;
}

const NODE_WRITER_ROW *FindNodeWriter(const NODE_WRITER_ROW *Writers, UINT8 Type, UINT8 SubType) {
  for (const NODE_WRITER_ROW *Row = Writers; Row->Writer != nullptr; ++Row)
    if (Row->Type == Type && Row->SubType == SubType) return Row;
  return nullptr;
}

const NODE_LENGTH_ROW *FindNodeLength(const NODE_LENGTH_ROW *Lengths, UINT8 Type, UINT8 SubType) {
  if (Lengths == nullptr) return nullptr;
  for (const NODE_LENGTH_ROW *Row = Lengths; Row->Type != 0; ++Row)
    if (Row->Type == Type && Row->SubType == SubType) return Row;
  return nullptr;
}

BOOLEAN NodeFitsWriter(const NODE_LENGTH_ROW *Rule, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts) {
  if (Rule == nullptr) return FALSE;
  const UINT16 Length = bytes::ReadLe<UINT16>(Node->Length);
  if (Rule->LengthRule == NODE_LENGTH_FIXED) return Length == Rule->Length;
  if (Length < Rule->Length) return FALSE;
  return Rule->LengthCheck == nullptr || Rule->LengthCheck(Node, DisplayOnly, AllowShortcuts);
}

}  // extern "C"
