// Node kinds whose text is a plain list of numbers, one a field: a family describes such a kind once, as a
// NumberKind taken from its layout, in place of a reader and a writer of its own.
#ifndef PCIHOOK_DEVICEPATH_NUMBER_NODES_H
#define PCIHOOK_DEVICEPATH_NUMBER_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// How the reader takes a field's number from its parameter; the field's width goes to the scan observer.
enum NumberScan : UINT8 {
  AnyRadix,           // ScanNumber: hexadecimal after "0x", else decimal
  AnyRadixOrAllOnes,  // the same, and an empty parameter gives all ones in place of 0
  HexDigits,          // ScanHex64: hexadecimal with or without "0x"
};

struct NumberField {
  UINT8 Offset;
  UINT8 Width;  // bytes: 1, 2, 4 or 8, little-endian; the field keeps the number's low-order bytes
  NumberScan Scan;
};

constexpr UINTN NumberFieldLimit = 3;
// Characters of a kind's format, its directives among them.
constexpr UINTN NumberFormatLimit = 40;

// The pointer first and three-byte fields, so that a kind takes 24 bytes of the images (8 fewer).
struct NumberKind {
  // The text, one directive a field in field order, each taking a UINT64: "%lx", "%lu" or "%0<N>lx".
  const CHAR16 *Format;
  UINT8 Type;
  UINT8 SubType;
  UINT16 Length;  // the layout's size
  UINT8 FieldCount;
  NumberField Fields[NumberFieldLimit];  // in the text's order, which need not be the layout's
};
static_assert(sizeof(NumberKind) == sizeof(const CHAR16 *) + 16, "a number kind packs behind its pointer");

template <typename Layout, typename... Fields>
constexpr NumberKind NumbersOf(UINT8 Type, UINT8 SubType, const CHAR16 *Format, Fields... Each) {
  static_assert(sizeof...(Each) >= 1 && sizeof...(Each) <= NumberFieldLimit, "one to three fields");
  return NumberKind{Format, Type, SubType, sizeof(Layout), sizeof...(Each), {Each...}};
}

// Fields of 1, 2, 4 or 8 bytes after the header and inside the node, none over another, the last byte of
// the layout in one of them; and a directive a field, each "%lx", "%lu" or "%0<N>lx" with N up to 16, the
// only ones the writer knows, in a format of at most NumberFormatLimit characters.
constexpr bool WellFormed(const NumberKind &Kind) {
  UINTN End = 0;
  for (UINTN i = 0; i < Kind.FieldCount; ++i) {
    const NumberField &Field = Kind.Fields[i];
    if (Field.Width != 1 && Field.Width != 2 && Field.Width != 4 && Field.Width != 8) return false;
    if (Field.Offset < sizeof(EFI_DEVICE_PATH_PROTOCOL) || Field.Offset + Field.Width > Kind.Length) return false;
    for (UINTN j = 0; j < i; ++j)
      if (Field.Offset < Kind.Fields[j].Offset + Kind.Fields[j].Width &&
          Kind.Fields[j].Offset < Field.Offset + Field.Width)
        return false;
    if (Field.Offset + Field.Width > End) End = Field.Offset + Field.Width;
  }
  UINTN Directives = 0;
  const CHAR16 *p = Kind.Format;
  for (; *p != 0; ++p) {
    if (*p != u'%') continue;
    UINTN Width = 0;
    const bool Padded = p[1] == u'0';
    while (p[1] >= u'0' && p[1] <= u'9') Width = Width * 10 + static_cast<UINTN>(*++p - u'0');
    if (p[1] != u'l' || (p[2] != u'x' && p[2] != u'u')) return false;
    if (Padded != (Width != 0) || Width > 16 || (Width != 0 && p[2] != u'x')) return false;
    p += 2;
    ++Directives;
  }
  return End == Kind.Length && Directives == Kind.FieldCount &&
         static_cast<UINTN>(p - Kind.Format) <= NumberFormatLimit;
}

// The number in Text for a field that keeps its low Bits bits, or all ones when Text is empty.
UINT64 NumberOrAllOnes(const CHAR16 *Text, UINTN Bits);

// The node of the kind from its parameter text (split in place), or NULL when the pool has no room. The kind
// comes after the reader's or writer's own arguments, so a kind's reader and writer only add it and jump.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI NumbersFromText(CHAR16 *ParameterText, const NumberKind &Kind);
VOID EFIAPI NumbersToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, const NumberKind &Kind);

}  // namespace devicepath

// A number kind and its reader and writer, under the names its family's lists give them, in the family's
// file inside namespace devicepath: the layout, Type, SubType, the text's format, then a NUMBER_FIELD for
// each number of the text in the text's order.
#define DEVICEPATH_NUMBER_NODE(Reader, Writer, Layout, Type, SubType, Format, ...)                                    \
  struct Reader##Numbers {                                                                                            \
    using NumberLayout = Layout;                                                                                      \
    static constexpr devicepath::NumberKind Kind = devicepath::NumbersOf<Layout>(Type, SubType, Format, __VA_ARGS__); \
  };                                                                                                                  \
  static_assert(devicepath::WellFormed(Reader##Numbers::Kind),                                                        \
                #Reader ": fields inside the layout, one directive each");                                            \
  EFI_DEVICE_PATH_PROTOCOL *EFIAPI Reader(CHAR16 *ParameterText) {                                                    \
    return devicepath::NumbersFromText(ParameterText, Reader##Numbers::Kind);                                         \
  }                                                                                                                   \
  VOID EFIAPI Writer(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {         \
    devicepath::NumbersToText(Accumulator, Node, Reader##Numbers::Kind);                                              \
  }

// A field of the layout DEVICEPATH_NUMBER_NODE names: where it sits, how many bytes it has, how it is read.
#define NUMBER_FIELD(Field, Scan) \
  devicepath::NumberField { __builtin_offsetof(NumberLayout, Field), sizeof(NumberLayout::Field), devicepath::Scan }

#endif
