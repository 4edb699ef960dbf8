/* Whole device paths to and from text, over a reader and a writer table: the host build's own, those a
   loaded PciDeviceHook.efi exports, or DevicePathServices.efi's own. Also the single-node conversions and
   the path utilities that the standard device-path protocols are built on. */
#ifndef PCIHOOK_PATHS_DEVICE_PATH_TEXT_H
#define PCIHOOK_PATHS_DEVICE_PATH_TEXT_H

#include "DevicePathProtocols.h"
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

/* What strict reading found: the first parameter in the text that its reader does not take whole, so that
   the lenient reading would give bytes other than typed. Positions are code-unit indexes into the text. */
typedef struct {
  UINTN Column;       /* where the parameter starts; for a node that takes no parameters, its text */
  UINTN Parameter;    /* the parameter's number, from 1; 0 for the parameters of a node that takes none */
  UINTN KeywordStart; /* the node's keyword */
  UINTN KeywordLength;
  UINTN ParameterStart; /* the parameter's text */
  UINTN ParameterLength;
  /* The whole message, e.g. "parameter 1 of Pci: '300' is too big for its field (the library reads it as
     0x2C)": one pool block, freed with FreePool (DevicePathHostFree), NULL when nothing was found. */
  CHAR16 *Message;
  /* Inside Message's block: what the lenient reading makes of the parameter ("0x2C"), NULL when the
     message names no reading (a parameter the library ignores). */
  const CHAR16 *Reading;
  /* TRUE when the path was not found at fault but is too much to check strictly. */
  BOOLEAN Unchecked;
} STRICT_READING_PROBLEM;

/* DevicePathFromText, strictly: the same bytes when every parameter of every node is taken whole by its
   reader. Otherwise it fails with EFI_INVALID_PARAMETER at the parameter's column, *Path is NULL, and
   *Problem says which parameter of which node and what the library reads it as. Every other failure is
   DevicePathFromText's own, with Problem->Message NULL. Problem is always cleared first. The readers must
   be this build's own (the host library's or the page module's): those of a loaded image tell the scan
   observer nothing, so strict reading could not see what they took. */
DEVICE_PATH_RESULT DevicePathFromTextStrict(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables,
                                            EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *PathSize,
                                            STRICT_READING_PROBLEM *Problem);

/* PathSize bytes of binary path to a NUL-terminated pool text. On failure *Text is NULL and no block is
   left. */
DEVICE_PATH_RESULT DevicePathToText(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                                    BOOLEAN AllowShortcuts, const DEVICE_PATH_TABLES *Tables, CHAR16 **Text);

/* The text of one node (Length bytes at Node): its writer's when the Length suits it, else the generic
   form; an end-of-instance node gives ",". On failure *Text is NULL and no block is left. */
DEVICE_PATH_RESULT DeviceNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts,
                                    const DEVICE_PATH_TABLES *Tables, CHAR16 **Text);

/* The text of exactly one node (a keyword form or a file path; no '/' or ',' outside parentheses) to a pool
   block holding that node, with no end node after it. The node may itself be an end node (the generic
   "Path(127,255)" that DeviceNodeToText writes for one). On failure *Node is NULL and no block is left. */
DEVICE_PATH_RESULT DeviceNodeFromText(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables,
                                      EFI_DEVICE_PATH_PROTOCOL **Node);

/* Walks an unsized path node by node through each Length to its end-of-entire-path node, reading no byte at
   or past Limit bytes from Path. *Size: the bytes up to and including the end node; *EndOffset (may be
   NULL): where the end node starts. Fails on a Length below 4 (the walk would never advance) and when no
   end node lies within Limit; both outputs are 0 then. */
DEVICE_PATH_RESULT MeasureDevicePath(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN Limit, UINTN *Size, UINTN *EndOffset);

/* The path utilities over unsized paths, each measured with MeasureDevicePath and DEVICE_PATH_SIZE_LIMIT;
   Tables gives only the pool. Results are new pool blocks; NULL arguments are taken as the standard
   utilities take them, and a malformed path, a result beyond the size limit or a failed allocation gives
   NULL (0 or FALSE) and leaves no block. */
UINTN PathSize(const EFI_DEVICE_PATH_PROTOCOL *Path);
EFI_DEVICE_PATH_PROTOCOL *DuplicatePath(const EFI_DEVICE_PATH_PROTOCOL *Path, const DEVICE_PATH_TABLES *Tables);
EFI_DEVICE_PATH_PROTOCOL *AppendPath(const EFI_DEVICE_PATH_PROTOCOL *First, const EFI_DEVICE_PATH_PROTOCOL *Second,
                                     const DEVICE_PATH_TABLES *Tables);
EFI_DEVICE_PATH_PROTOCOL *AppendNode(const EFI_DEVICE_PATH_PROTOCOL *Path, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                     const DEVICE_PATH_TABLES *Tables);
EFI_DEVICE_PATH_PROTOCOL *AppendInstance(const EFI_DEVICE_PATH_PROTOCOL *Path, const EFI_DEVICE_PATH_PROTOCOL *Instance,
                                         const DEVICE_PATH_TABLES *Tables);
/* The first instance of *Path as a path of its own; *Path moves past it, to NULL after the last instance or
   on any failure, so a caller's loop always ends. */
EFI_DEVICE_PATH_PROTOCOL *NextInstance(EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *InstanceSize,
                                       const DEVICE_PATH_TABLES *Tables);
BOOLEAN IsMultiInstance(const EFI_DEVICE_PATH_PROTOCOL *Path);
EFI_DEVICE_PATH_PROTOCOL *CreateNode(UINT8 Type, UINT8 SubType, UINT16 Length, const DEVICE_PATH_TABLES *Tables);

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
