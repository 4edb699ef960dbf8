// Each writer of NodeWriterTable on nodes of its kind with arbitrary data and every Length its caller may
// pass (one that passes the kind's length rule). Input: the writer's row; an options byte (bit 0
// DisplayOnly, bit 1 AllowShortcuts, bit 2 text already in the accumulator); two bytes choosing the Length
// (up to 16 bytes past the data given); the node's data, zero-padded or cut to the Length. The writer
// appends a NUL-terminated text to what was there, keeps the accumulator's bookkeeping right, leaves the
// node alone and leaves no other block.
#include "FuzzSupport.h"
#include "TextAccumulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 4) return 0;
  fuzz::FreshBoot();
  const DEVICE_PATH_TABLES Tables = fuzz::HostTables();
  const NODE_WRITER_ROW &Row = Tables.Writers[Data[0] % fuzz::WriterCount(Tables.Writers)];
  const NODE_LENGTH_ROW *Rule = FindNodeLength(Tables.Lengths, Row.Type, Row.SubType);
  CHECK(Rule != nullptr);
  const bool DisplayOnly = (Data[1] & 1) != 0;
  const bool AllowShortcuts = (Data[1] & 2) != 0;
  const size_t Choice = Data[2] | Data[3] << 8;
  size_t Length = Rule->Length;
  if (Rule->LengthRule != NODE_LENGTH_FIXED) {
    // Up to the data given and a little zero padding, so the Length grows with the input (the largest
    // Lengths, slow to write, are a test of their own: NodeTextTests' LargestNodeTest).
    size_t Span = Size - 4 + 16;
    if (Span > 0x10000 - Length) Span = 0x10000 - Length;
    Length += Choice % Span;
  }

  std::vector<uint8_t> Node(Length, 0);
  Node[0] = Row.Type;
  Node[1] = Row.SubType;
  Node[2] = static_cast<uint8_t>(Length);
  Node[3] = static_cast<uint8_t>(Length >> 8);
  for (size_t i = 4; i < Length && i < Size; ++i) Node[i] = Data[i];
  const auto *Header = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.data());
  if (!NodeFitsWriter(Rule, Header, DisplayOnly, AllowShortcuts)) return 0;
  const std::vector<uint8_t> Original(Node);

  TEXT_ACCUMULATOR Accumulator{};
  const bool Prefixed = (Data[1] & 4) != 0;
  if (Length > 4096) {
    // A long node gets room up front, as whole-path conversion gives it: writers grow the block by about
    // a piece at a time, which for tens of thousands of pieces takes seconds.
    Accumulator.Capacity = (256 + 3 * Length) * sizeof(CHAR16);
    CHECK(Tables.BootServices->AllocatePool(EfiBootServicesData, Accumulator.Capacity,
                                            reinterpret_cast<void **>(&Accumulator.Text)) == EFI_SUCCESS);
    Accumulator.Text[0] = 0;
  }
  if (Prefixed) CHECK(AppendFormatted(&Accumulator, u"%s", u"Before/") != nullptr);
  Row.Writer(&Accumulator, Header, DisplayOnly, AllowShortcuts);
  CHECK(Node == Original);
  CHECK(Accumulator.Text != nullptr);
  CHECK(fuzz::TextLength(Accumulator.Text) == Accumulator.TextLength);
  CHECK(host::IsLiveBlock(Accumulator.Text) && host::BlockSize(Accumulator.Text) == Accumulator.Capacity);
  CHECK((Accumulator.TextLength + 1) * sizeof(CHAR16) <= Accumulator.Capacity);
  if (Prefixed) CHECK(std::char_traits<char16_t>::compare(Accumulator.Text, u"Before/", 7) == 0);
  CHECK(host::Pool().LiveBlocks == 1);
  Tables.BootServices->FreePool(Accumulator.Text);
  fuzz::Finish();
  return 0;
}
