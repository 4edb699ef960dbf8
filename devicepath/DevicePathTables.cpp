// KeywordReaderTable, NodeWriterTable and NodeLengthTable, and their index, put together by the compiler
// from the node families' descriptions (NodeKinds.h says how a family describes its kinds and keywords).
#include "DevicePathTables.h"

#include "NodeFamilies.h"
#include "TableIndex.h"

using namespace devicepath;

namespace {

#define AS_NODE_KIND(Row, Type, SubType, Name, Writer, Length, LengthCheck, Text) \
  NodeKind{Row, Type, SubType, Name, Writer, Length, LengthCheck, Text},
#define AS_KEYWORD_FORM(Row, Keyword, Reader) KeywordForm{Row, Keyword, Reader},

// The descriptions in family order.
constexpr NodeKind Kinds[] = {DEVICEPATH_NODE_KINDS(AS_NODE_KIND)};
constexpr KeywordForm Keywords[] = {DEVICEPATH_KEYWORDS(AS_KEYWORD_FORM)};

// Each description's position in family order, by a name made from its kind or its reader; a kind or a
// reader described twice does not compile.
#define KIND_POSITION(Row, Type, SubType, ...) KindPosition_##Type##_##SubType,
#define KEYWORD_POSITION(Row, Keyword, Reader) KeywordPosition_##Reader,
enum KindPosition : UINTN { DEVICEPATH_NODE_KINDS(KIND_POSITION) KindCount };
enum KeywordPosition : UINTN { DEVICEPATH_KEYWORDS(KEYWORD_POSITION) KeywordCount };

// Whether the descriptions' rows number 0 to Count - 1, each once.
template <typename Description, UINTN Count>
constexpr bool RowsInOrder(const Description (&Descriptions)[Count]) {
  for (UINTN Row = 0; Row < Count; ++Row) {
    UINTN Found = 0;
    for (const Description &Each : Descriptions) Found += Each.Row == Row ? 1 : 0;
    if (Found != 1) return false;
  }
  return true;
}
static_assert(RowsInOrder(Kinds), "the node kinds' rows must number 0 to their count - 1, each once");
static_assert(RowsInOrder(Keywords), "the keywords' rows must number 0 to their count - 1, each once");

template <typename Description, UINTN Count>
constexpr const Description &AtRow(const Description (&Descriptions)[Count], UINTN Row) {
  const Description *Found = &Descriptions[0];
  for (const Description &Each : Descriptions)
    if (Each.Row == Row) Found = &Each;
  return *Found;
}

constexpr KEYWORD_READER_ROW ReaderRow(UINTN Row) {
  const KeywordForm &Form = AtRow(Keywords, Row);
  return KEYWORD_READER_ROW{Form.Keyword, Form.Reader};
}

constexpr NODE_WRITER_ROW WriterRow(UINTN Row) {
  const NodeKind &Kind = AtRow(Kinds, Row);
  return NODE_WRITER_ROW{Kind.Type, Kind.SubType, Kind.Writer};
}

constexpr NODE_LENGTH_ROW LengthRow(UINTN Row) {
  const NodeKind &Kind = AtRow(Kinds, Row);
  return NODE_LENGTH_ROW{Kind.Type, Kind.SubType, Kind.Length.Rule, Kind.Length.Length, Kind.LengthCheck};
}

}  // namespace

// One table entry for each description, so the tables hold every kind and keyword; the entry at position P
// is the description whose Row is P.
#define READER_ENTRY(Row, Keyword, Reader) ReaderRow(KeywordPosition_##Reader),
#define WRITER_ENTRY(Row, Type, SubType, ...) WriterRow(KindPosition_##Type##_##SubType),
#define LENGTH_ENTRY(Row, Type, SubType, ...) LengthRow(KindPosition_##Type##_##SubType),

extern "C" {

constexpr KEYWORD_READER_ROW KeywordReaderTable[] = {DEVICEPATH_KEYWORDS(READER_ENTRY){nullptr, nullptr}};
constexpr NODE_WRITER_ROW NodeWriterTable[] = {DEVICEPATH_NODE_KINDS(WRITER_ENTRY){0, 0, nullptr}};
constexpr NODE_LENGTH_ROW NodeLengthTable[] = {DEVICEPATH_NODE_KINDS(LENGTH_ENTRY){0, 0, 0, 0, nullptr}};

}  // extern "C"

namespace {

constexpr UINTN KeywordLength(const CHAR16 *Keyword) {
  UINTN Length = 0;
  while (Keyword[Length] != u'\0') ++Length;
  return Length;
}

constexpr UINTN Rows(const KEYWORD_READER_ROW *Table) {
  UINTN Count = 0;
  while (Table[Count].Keyword != nullptr) ++Count;
  return Count;
}

constexpr DEVICE_PATH_TABLE_INDEX BuildIndex() {
  DEVICE_PATH_TABLE_INDEX Index{KeywordReaderTable, NodeWriterTable, NodeLengthTable, {}, {}};
  for (UINTN Row = 0; KeywordReaderTable[Row].Keyword != nullptr; ++Row) {
    const CHAR16 *Keyword = KeywordReaderTable[Row].Keyword;
    const UINTN Length = KeywordLength(Keyword);
    UINTN Slot = KEYWORD_INDEX_HOME(Keyword[0], Keyword[Length - 1], Length);
    while (Index.KeywordSlots[Slot] != 0) Slot = (Slot + 1) % KEYWORD_INDEX_SLOTS;
    Index.KeywordSlots[Slot] = static_cast<UINT8>(Row + 1);
  }
  for (UINTN Row = 0; NodeWriterTable[Row].Writer != nullptr; ++Row)
    Index.KindRows[KIND_INDEX_TYPE(NodeWriterTable[Row].Type)][NodeWriterTable[Row].SubType] =
        static_cast<UINT8>(Row + 1);
  for (const NodeKind &Kind : Kinds)
    if (Kind.Text == ReadsBack) Index.KindRows[KIND_INDEX_TYPE(Kind.Type)][Kind.SubType] |= KIND_INDEX_READS_BACK;
  return Index;
}

// Every kind row has a place in the index (a place outside it would not compile), every kind that reads
// back a row, and every keyword a slot.
constexpr bool EveryRowIndexed(const DEVICE_PATH_TABLE_INDEX &Index) {
  UINTN KeywordsIndexed = 0;
  for (const UINT8 Slot : Index.KeywordSlots) KeywordsIndexed += Slot != 0 ? 1 : 0;
  UINTN KindsIndexed = 0;
  for (const auto &Type : Index.KindRows)
    for (const UINT8 Entry : Type) {
      if (Entry == KIND_INDEX_READS_BACK) return false;  // a kind that reads back has a row
      KindsIndexed += (Entry & KIND_INDEX_ROW) != 0 ? 1 : 0;
    }
  return KeywordsIndexed == Rows(KeywordReaderTable) && KindsIndexed == KindCount;
}

static_assert(Rows(KeywordReaderTable) < KEYWORD_INDEX_SLOTS, "the keyword index needs a free slot to end a probe");
static_assert(KindCount <= KIND_INDEX_ROW, "the kind index holds row numbers in seven bits");

}  // namespace

extern "C" {

constexpr DEVICE_PATH_TABLE_INDEX DevicePathTableIndex = BuildIndex();

static_assert(EveryRowIndexed(DevicePathTableIndex), "DevicePathTableIndex must hold every row of the tables");

}  // extern "C"
