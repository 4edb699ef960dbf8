/* Whole device paths to and from text, over a reader and a writer table: the host build's own or those a
   loaded PciDeviceHook.efi exports. */
#ifndef PCIHOOK_PATHS_DEVICE_PATH_TEXT_H
#define PCIHOOK_PATHS_DEVICE_PATH_TEXT_H

#include "DevicePathTables.h"
#include "FirmwareTables.h"

PCIHOOK_EXTERN_C_BEGIN

/* The library a conversion drives, and the pool it allocates from (the one its readers and writers use,
   since blocks pass between them). */
typedef struct {
  const KEYWORD_READER_ROW *Readers;
  const NODE_WRITER_ROW *Writers;
  const NODE_LENGTH_ROW *Lengths; /* the length rules of the Writers' kinds */
  EFI_BOOT_SERVICES *BootServices;
} DEVICE_PATH_TABLES;

/* What a conversion reports. On failure Message is a constant text naming the problem and Position the
   code-unit index in the text, or the byte offset in the binary path, where it was found. */
typedef struct {
  EFI_STATUS Status;
  const CHAR8 *Message; /* NULL on success */
  UINTN Position;
} DEVICE_PATH_RESULT;

/* Text to one pool block holding the binary path, ended by the end-of-entire-path node. On failure *Path is
   NULL, *PathSize 0 and no block is left. */
DEVICE_PATH_RESULT DevicePathFromText(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables,
                                      EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *PathSize);

/* PathSize bytes of binary path to a NUL-terminated pool text. On failure *Text is NULL and no block is
   left. */
DEVICE_PATH_RESULT DevicePathToText(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                                    BOOLEAN AllowShortcuts, const DEVICE_PATH_TABLES *Tables, CHAR16 **Text);

/* The row whose Keyword equals the KeywordLength code units at Keyword (a whole word, letter case exact),
   or NULL. */
const KEYWORD_READER_ROW *FindKeywordReader(const KEYWORD_READER_ROW *Readers, const CHAR16 *Keyword,
                                            UINTN KeywordLength);

/* The row of kind Type and SubType, or NULL. */
const NODE_WRITER_ROW *FindNodeWriter(const NODE_WRITER_ROW *Writers, UINT8 Type, UINT8 SubType);

/* The length row of kind Type and SubType, or NULL. */
const NODE_LENGTH_ROW *FindNodeLength(const NODE_LENGTH_ROW *Lengths, UINT8 Type, UINT8 SubType);

/* Whether Node can be given to its kind's writer with these flags: its Length passes the kind's length
   rule. A NULL Rule (a kind with no length row) fits nothing. */
BOOLEAN NodeFitsWriter(const NODE_LENGTH_ROW *Rule, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);

PCIHOOK_EXTERN_C_END

#endif
