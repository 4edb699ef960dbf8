// How a node family describes its kinds and keywords, each once, in its own header:
//
//   KIND(Row, Type, SubType, Name, Writer, Length, LengthCheck, Text)
//     Row          the kind's row in NodeWriterTable and NodeLengthTable
//     Name         what the walk and explain call the kind
//     Writer       the node writer (declared from this line)
//     Length       the length rule: Fixed<Layout>, AtLeast<Layout> or AtLeastBytes(fixed part)
//     LengthCheck  the further check a writer needs when the rule alone does not say, or nullptr
//     Text         ReadsBack when the writer's text, under any flags, reads back as one node of the kind and
//                  holds nothing from the node's strings; ChecksText otherwise
//   KEYWORD(Row, Keyword, Reader)
//     Row          the keyword's row in KeywordReaderTable; Reader is declared from this line
//
// The rows keep the exported tables' order, which callers of the image may rely on. DevicePathTables.cpp
// puts the tables, their index and the kind names together from these lines.
#ifndef PCIHOOK_DEVICEPATH_NODE_KINDS_H
#define PCIHOOK_DEVICEPATH_NODE_KINDS_H

#include "DevicePathTables.h"

namespace devicepath {

// The function types of the tables' readers, writers and length checks, to declare them by name.
typedef EFI_DEVICE_PATH_PROTOCOL *EFIAPI NodeReaderFunction(CHAR16 *ParameterText);
typedef VOID EFIAPI NodeWriterFunction(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                       BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
typedef BOOLEAN EFIAPI NodeLengthCheckFunction(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                                               BOOLEAN AllowShortcuts);

struct LengthRule {
  UINT8 Rule;  // NODE_LENGTH_FIXED or NODE_LENGTH_AT_LEAST
  UINT16 Length;
};

// Not a constant expression: a length rule that 16 bits cannot hold stops the build where it is written.
void LengthRuleTooLong();

constexpr LengthRule AtLeastBytes(UINTN Length) {
  if (Length > 0xFFFF) LengthRuleTooLong();
  return LengthRule{NODE_LENGTH_AT_LEAST, static_cast<UINT16>(Length)};
}

// Nodes of exactly the layout's size, or of at least its size (a layout with a variable tail).
template <typename Layout>
inline constexpr LengthRule Fixed{NODE_LENGTH_FIXED, static_cast<UINT16>(sizeof(Layout))};
template <typename Layout>
inline constexpr LengthRule AtLeast = AtLeastBytes(sizeof(Layout));

enum KindText : bool { ChecksText = false, ReadsBack = true };

struct NodeKind {
  UINT8 Row;
  UINT8 Type;
  UINT8 SubType;
  const CHAR8 *Name;
  NODE_WRITER Writer;
  LengthRule Length;
  NODE_LENGTH_CHECK LengthCheck;
  KindText Text;
};

struct KeywordForm {
  UINT8 Row;
  const CHAR16 *Keyword;
  NODE_READER Reader;
};

}  // namespace devicepath

// A family header declares its writers and readers from its lists with these.
#define DEVICEPATH_DECLARE_WRITER(Row, Type, SubType, Name, Writer, ...) devicepath::NodeWriterFunction Writer;
#define DEVICEPATH_DECLARE_READER(Row, Keyword, Reader) devicepath::NodeReaderFunction Reader;

#endif
