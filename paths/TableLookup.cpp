// Lookups in the tables and the length rule that decides whether a node may go to its writer. The library's
// own tables are looked up through their index; any others (a loaded image's) are walked row by row.
#include "ByteAccess.h"
#include "DevicePathText.h"
#include "PathSupport.h"
#include "TableIndex.h"

namespace {

// Whole word: every code unit equal and the row's keyword ends just there, so "Pci" never takes "PciRoot"
// and "PciRoot" never takes "Pci". The row's NUL ends the walk even when the counted word holds a NUL there.
bool SameWord(const CHAR16 *RowKeyword, const CHAR16 *Keyword, UINTN KeywordLength) {
  for (UINTN i = 0;; ++i) {
    const CHAR16 c = RowKeyword[i];
    if (i == KeywordLength) return c == u'\0';
    if (c != Keyword[i] || c == u'\0') return false;
  }
}

const KEYWORD_READER_ROW *FindIndexedKeyword(const CHAR16 *Keyword, UINTN KeywordLength) {
  if (KeywordLength == 0) return nullptr;
  const DEVICE_PATH_TABLE_INDEX &Index = DevicePathTableIndex;
  // The table leaves free slots, so every probe ends.
  for (UINTN Slot = KEYWORD_INDEX_HOME(Keyword[0], Keyword[KeywordLength - 1], KeywordLength);;
       Slot = (Slot + 1) % KEYWORD_INDEX_SLOTS) {
    const UINT8 Row = Index.KeywordSlots[Slot];
    if (Row == 0) return nullptr;
    if (SameWord(Index.Readers[Row - 1].Keyword, Keyword, KeywordLength)) return &Index.Readers[Row - 1];
  }
}

// The row number + 1 of a kind in the indexed writer and length tables, 0 for a kind without one.
UINTN IndexedKind(UINT8 Type, UINT8 SubType) {
  const UINTN TypeSlot = KIND_INDEX_TYPE(Type);
  if (TypeSlot >= KIND_INDEX_TYPES || SubType >= KIND_INDEX_SUBTYPES) return 0;
  return DevicePathTableIndex.KindRows[TypeSlot][SubType] & KIND_INDEX_ROW;
}

}  // namespace

extern "C" {

const KEYWORD_READER_ROW *FindKeywordReader(const KEYWORD_READER_ROW *Readers, const CHAR16 *Keyword,
                                            UINTN KeywordLength) {
  if (Readers == DevicePathTableIndex.Readers) return FindIndexedKeyword(Keyword, KeywordLength);
  // Most rows differ from the word in their first code unit (the NUL for an empty word).
  const CHAR16 First = KeywordLength == 0 ? u'\0' : Keyword[0];
  for (const KEYWORD_READER_ROW *Row = Readers; Row->Keyword != nullptr; ++Row) {
    if (Row->Keyword[0] == First && SameWord(Row->Keyword, Keyword, KeywordLength)) return Row;
  }
  return nullptr;
}

const NODE_WRITER_ROW *FindNodeWriter(const NODE_WRITER_ROW *Writers, UINT8 Type, UINT8 SubType) {
  if (Writers == DevicePathTableIndex.Writers) {
    const UINTN Row = IndexedKind(Type, SubType);
    return Row == 0 ? nullptr : &Writers[Row - 1];
  }
  for (const NODE_WRITER_ROW *Row = Writers; Row->Writer != nullptr; ++Row)
    if (Row->Type == Type && Row->SubType == SubType) return Row;
  return nullptr;
}

const NODE_LENGTH_ROW *FindNodeLength(const NODE_LENGTH_ROW *Lengths, UINT8 Type, UINT8 SubType) {
  if (Lengths == nullptr) return nullptr;
  if (Lengths == DevicePathTableIndex.Lengths) {
    const UINTN Row = IndexedKind(Type, SubType);
    return Row == 0 ? nullptr : &Lengths[Row - 1];
  }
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

namespace paths {

NodeKindRows FindNodeKind(const DEVICE_PATH_TABLES &Tables, UINT8 Type, UINT8 SubType) {
  const DEVICE_PATH_TABLE_INDEX &Index = DevicePathTableIndex;
  if (Tables.Writers != Index.Writers || Tables.Lengths != Index.Lengths)
    return {FindNodeWriter(Tables.Writers, Type, SubType), FindNodeLength(Tables.Lengths, Type, SubType), false};
  const UINTN TypeSlot = KIND_INDEX_TYPE(Type);
  if (TypeSlot >= KIND_INDEX_TYPES || SubType >= KIND_INDEX_SUBTYPES) return {nullptr, nullptr, false};
  const UINTN Entry = Index.KindRows[TypeSlot][SubType];
  const UINTN Row = Entry & KIND_INDEX_ROW;
  if (Row == 0) return {nullptr, nullptr, false};
  return {&Index.Writers[Row - 1], &Index.Lengths[Row - 1],
          Tables.Readers == Index.Readers && (Entry & KIND_INDEX_READS_BACK) != 0};
}

}  // namespace paths
