// What both conversions share: the pool they allocate from, results, and the node-text grammar of a path.
#ifndef PCIHOOK_PATHS_PATH_SUPPORT_H
#define PCIHOOK_PATHS_PATH_SUPPORT_H

#include "DevicePathText.h"

namespace paths {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

inline void *Allocate(const DEVICE_PATH_TABLES &Tables, UINTN Size) {
  void *Block = nullptr;
  if (EFI_ERROR(Tables.BootServices->AllocatePool(EfiBootServicesData, Size, &Block))) return nullptr;
  return Block;
}

inline void Release(const DEVICE_PATH_TABLES &Tables, void *Block) {
  if (Block != nullptr) Tables.BootServices->FreePool(Block);
}

inline DEVICE_PATH_RESULT Success() { return DEVICE_PATH_RESULT{EFI_SUCCESS, nullptr, 0}; }

inline DEVICE_PATH_RESULT Failure(EFI_STATUS Status, const CHAR8 *Message, UINTN Position) {
  return DEVICE_PATH_RESULT{Status, Message, Position};
}

constexpr UINTN NoPosition = ~static_cast<UINTN>(0);

// One node's text inside a path text: [Start, End), End at the '/', ',' or NUL that follows it. Open and
// Close are the node's outermost parentheses, NoPosition for a text without them (a file path).
struct NodeSpan {
  UINTN Start;
  UINTN End;
  UINTN Open;
  UINTN Close;
};

// Scans the node text that starts at Start. Nodes are split at '/' and ',' only outside parentheses, so a
// parameter may hold either. On a malformed node text it returns a failure with its position.
DEVICE_PATH_RESULT ScanNodeText(const CHAR16 *Text, UINTN Start, NodeSpan *Span);

// What the tables hold for one node kind: its writer and length rows (NULL for none), and whether every
// text the writer writes reads back, through Tables' readers, as one node of the kind and holds nothing a
// front end must not show. That is known for the library's own tables, whose index says so once a kind, and
// found with one probe of it; for any other tables it is false, and each node's text is checked.
struct NodeKindRows {
  const NODE_WRITER_ROW *Writer;
  const NODE_LENGTH_ROW *Length;
  bool TextReadsBack;
};
NodeKindRows FindNodeKind(const DEVICE_PATH_TABLES &Tables, UINT8 Type, UINT8 SubType);

// What strict reading hangs on the conversion: called around each keyword node's reader. BeforeReader gets
// the reader's parameter text (the conversion's copy, which the reader splits in place); AfterReader the node
// it built (NULL when it built none), and a failure from it stops the conversion.
struct NodeWatch;
using BeforeReaderCall = void (*)(NodeWatch *Watch, const NodeSpan &Span, const CHAR16 *ParameterText);
using AfterReaderCall = DEVICE_PATH_RESULT (*)(NodeWatch *Watch, const KEYWORD_READER_ROW *Row,
                                               const EFI_DEVICE_PATH_PROTOCOL *Node);
struct NodeWatch {
  BeforeReaderCall BeforeReader;
  AfterReaderCall AfterReader;
};

// DevicePathFromText with a watch on its readers (NULL for none).
DEVICE_PATH_RESULT ReadPathText(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables, NodeWatch *Watch,
                                EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *PathSize);

}  // namespace paths

#endif
