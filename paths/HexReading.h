/* Hex bytes as people paste them, read the same way by devpath and the page: hex digits with white space,
   commas, colons or semicolons anywhere between bytes, "0x" prefixes, and the dumps of xxd and hexdump -C
   with their offsets and character columns. */
#ifndef PCIHOOK_PATHS_HEX_READING_H
#define PCIHOOK_PATHS_HEX_READING_H

#include "Base.h"

PCIHOOK_EXTERN_C_BEGIN

/* Which layout the text was read in. */
#define HEX_FORM_PLAIN 0u
#define HEX_FORM_XXD 1u       /* "00000000: 7fff 0400  ...." */
#define HEX_FORM_CANONICAL 2u /* hexdump -C: "00000000  7f ff 04 00  |....|" */

/* What was wrong, when Status is an error. NOT_HEX and NOT_DUMP_LINE mean the text is no hex of any form
   (the page then reads it as path text); the others are hex that is malformed. */
#define HEX_FAULT_NONE 0u
#define HEX_FAULT_NOT_HEX 1u       /* Position: a character that is neither a digit nor a separator */
#define HEX_FAULT_NOT_DUMP_LINE 2u /* Position: the start of a line that is not of the dump's form */
#define HEX_FAULT_ODD_DIGITS 3u    /* Position: the last digit, which has no partner */
#define HEX_FAULT_HALF_BYTE 4u     /* Position: a lone digit just before a 0x number */
#define HEX_FAULT_NO_ROOM 5u       /* Position: the digit whose byte did not fit in Capacity */

typedef struct {
  EFI_STATUS Status;    /* EFI_SUCCESS; EFI_INVALID_PARAMETER for a fault; EFI_BUFFER_TOO_SMALL for no room */
  const CHAR8 *Message; /* a constant text naming the fault, NULL on success */
  UINTN Position;       /* byte offset of the fault in the text */
  UINTN Size;           /* bytes written */
  UINT32 Fault;         /* HEX_FAULT_... */
  UINT32 Form;          /* HEX_FORM_... */
} HEX_TEXT_RESULT;
TABLE_LAYOUT_SIZE(HEX_TEXT_RESULT, 40);

/* Reads Length bytes of Text (no NUL needed; a NUL is a character like any other) into Bytes, at most
   Capacity of them; (Length + 1) / 2 is always enough. A digit run after "0x" (not after another digit)
   gives whole bytes, with a leading zero when it has an odd number of digits, as in C arrays. A text whose
   first line of dump form is an xxd or hexdump -C line is read as that dump: only each line's hex columns
   count, and every other line must be blank or an offset alone. With Spans (2 * Capacity entries, and
   Length below 4 GiB) byte i came from Text[Spans[2i]] up to Text[Spans[2i+1]]. */
HEX_TEXT_RESULT ReadHexText(const CHAR8 *Text, UINTN Length, UINT8 *Bytes, UINTN Capacity, UINT32 *Spans);

PCIHOOK_EXTERN_C_END

#endif
