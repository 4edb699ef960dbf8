/* Indexes of the three tables, built by the compiler beside them (devicepath/DevicePathTables.cpp), so that
   a lookup costs a probe or two instead of a walk over the rows. The lookups use them only for the very
   tables they index; any other tables (a loaded image's) are walked. */
#ifndef PCIHOOK_TABLE_INDEX_H
#define PCIHOOK_TABLE_INDEX_H

#include "DevicePathTables.h"

PCIHOOK_EXTERN_C_BEGIN

/* Keywords by an open-addressing hash: each keyword's row in its home slot or, taken, the next free slot
   after it. The home slot of a word of Length code units (at least 1) with First and Last as its first and
   last code unit; the factors spread the 86 keywords with few clashes. */
#define KEYWORD_INDEX_SLOTS 128u
#define KEYWORD_INDEX_HOME(First, Last, Length) \
  (((UINTN)(First)*57u + (UINTN)(Last)*44u + (UINTN)(Length)*29u) % KEYWORD_INDEX_SLOTS)

/* Node kinds by Type (1 to 5, and 0x7F in the sixth place; any other Type maps to KIND_INDEX_TYPES, past
   the end) and SubType. */
#define KIND_INDEX_TYPES 6u
#define KIND_INDEX_SUBTYPES 32u
#define KIND_INDEX_TYPE(Type) \
  ((Type) == 0x7F ? 5u : (Type) >= 1 && (Type) <= 5 ? (UINTN)(Type)-1u : (UINTN)KIND_INDEX_TYPES)

typedef struct {
  const KEYWORD_READER_ROW *Readers; /* the tables indexed */
  const NODE_WRITER_ROW *Writers;
  const NODE_LENGTH_ROW *Lengths;
  UINT8 KeywordSlots[KEYWORD_INDEX_SLOTS]; /* row number + 1 in Readers; 0 for a free slot */
  /* In the low seven bits the row number + 1 in Writers, and so in Lengths, which lists the same kinds in
     the same order; 0 for none. KIND_INDEX_READS_BACK where the kind's writer, under any flags, writes only a
     text that Readers read back as one node of the kind and that holds nothing a front end must not show,
     so a whole-path conversion need not check each node's text; clear where the text holds strings from the
     node or may be empty. */
  UINT8 KindRows[KIND_INDEX_TYPES][KIND_INDEX_SUBTYPES];
} DEVICE_PATH_TABLE_INDEX;

#define KIND_INDEX_ROW 0x7Fu
#define KIND_INDEX_READS_BACK 0x80u

extern const DEVICE_PATH_TABLE_INDEX DevicePathTableIndex;

PCIHOOK_EXTERN_C_END

#endif
