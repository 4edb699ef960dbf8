/* The two entry points of the device-path text library: keyword to node reader, node kind to node writer. */
#ifndef PCIHOOK_DEVICE_PATH_TABLES_H
#define PCIHOOK_DEVICE_PATH_TABLES_H

#include "Base.h"
#include "DevicePath.h"
#include "TextAccumulator.h"

PCIHOOK_EXTERN_C_BEGIN

/* Node reader: builds a node from the parameter text between a form's parentheses. The text is split in
   place (commas become NULs). Returns a pool node owned by the caller, or NULL. */
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *NODE_READER)(CHAR16 *ParameterText);

/* Node writer: appends the text of Node to Accumulator. Its caller passes only nodes of the row's kind that
   pass the row's length rule. */
typedef VOID(EFIAPI *NODE_WRITER)(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                  BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

/* Further length test of a row, for writers whose needs depend on the flags or on the node's content.
   Called only for a node whose Length is at least the row's Length, so it may read that many bytes. */
typedef BOOLEAN(EFIAPI *NODE_LENGTH_CHECK)(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                                           BOOLEAN AllowShortcuts);

/* KEYWORD_READER_ROW: KeywordReaderTable ends with a row whose fields are both NULL. */
typedef struct {
  const CHAR16 *Keyword;
  NODE_READER Reader;
} KEYWORD_READER_ROW;
TABLE_LAYOUT_SIZE(KEYWORD_READER_ROW, 16);
TABLE_LAYOUT_OFFSET(KEYWORD_READER_ROW, Reader, 8);

/* NODE_WRITER_ROW: NodeWriterTable ends with a row of Type 0, SubType 0 and a NULL Writer. */
typedef struct {
  UINT8 Type;
  UINT8 SubType;
  NODE_WRITER Writer;
} NODE_WRITER_ROW;
TABLE_LAYOUT_SIZE(NODE_WRITER_ROW, 16);
TABLE_LAYOUT_OFFSET(NODE_WRITER_ROW, SubType, 1);
TABLE_LAYOUT_OFFSET(NODE_WRITER_ROW, Writer, 8);

/* How a length row's Length bounds the nodes a writer may be given. */
#define NODE_LENGTH_AT_LEAST 0 /* Length or more, and LengthCheck (if any) agrees */
#define NODE_LENGTH_FIXED 1    /* exactly Length */

/* NODE_LENGTH_ROW: which nodes of a kind its writer can render; any other node of the kind is written in
   the generic form. NodeLengthTable lists the kinds of NodeWriterTable in the same order and ends the same
   way, with a row of Type 0 and SubType 0. */
typedef struct {
  UINT8 Type;
  UINT8 SubType;
  UINT8 LengthRule;
  UINT16 Length;
  NODE_LENGTH_CHECK LengthCheck; /* may be NULL */
} NODE_LENGTH_ROW;
TABLE_LAYOUT_SIZE(NODE_LENGTH_ROW, 16);
TABLE_LAYOUT_OFFSET(NODE_LENGTH_ROW, LengthRule, 2);
TABLE_LAYOUT_OFFSET(NODE_LENGTH_ROW, Length, 4);
TABLE_LAYOUT_OFFSET(NODE_LENGTH_ROW, LengthCheck, 8);

extern const KEYWORD_READER_ROW KeywordReaderTable[];
extern const NODE_WRITER_ROW NodeWriterTable[];
extern const NODE_LENGTH_ROW NodeLengthTable[];

/* Most data bytes a generic node can hold: its Length is 16 bits and counts the 4 header bytes. */
#define GENERIC_NODE_DATA_LIMIT 65531u

/* Node of the given Type from "SubType,HexData"; NULL when the node cannot be created or the data would
   not fit its Length. */
EFI_DEVICE_PATH_PROTOCOL *GenericNodeFromText(UINT8 Type, CHAR16 *ParameterText);

/* "Hardware", "ACPI", "Messaging", "Media", "BBS", "End", or NULL for another Type. */
const CHAR8 *DeviceNodeTypeName(UINT8 Type);

/* The name of a node kind ("PCI", "USB", "Hard drive", "End of instance"...), or NULL for a kind the library
   does not know. */
const CHAR8 *DeviceNodeKindName(UINT8 Type, UINT8 SubType);

PCIHOOK_EXTERN_C_END

#endif
