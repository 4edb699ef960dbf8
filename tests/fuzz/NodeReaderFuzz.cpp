// Each reader of KeywordReaderTable on arbitrary parameter text. Input: the reader's row (first byte), an
// options byte (bit 0: the text is UTF-16 pairs, bit 1: shortcuts on for the round trip), the text. A
// reader returns NULL or one pool block of exactly the node's Length; the node's path converts to text
// and round-trips; nothing is left in the pool.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 2) return 0;
  fuzz::FreshBoot();
  const DEVICE_PATH_TABLES Tables = fuzz::HostTables();
  const KEYWORD_READER_ROW &Row = Tables.Readers[Data[0] % fuzz::ReaderCount(Tables.Readers)];
  std::vector<CHAR16> Text = fuzz::TextFrom(Data + 2, Size - 2, (Data[1] & 1) != 0);

  EFI_DEVICE_PATH_PROTOCOL *Node = Row.Reader(Text.data());
  if (Node != nullptr) {
    const size_t Length = Node->Length[0] | Node->Length[1] << 8;
    CHECK(Length >= 4 && host::IsLiveBlock(Node) && host::BlockSize(Node) == Length);
    CHECK(host::Pool().LiveBlocks == 1);
    const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
    std::vector<uint8_t> Path(Bytes, Bytes + Length);
    Tables.BootServices->FreePool(Node);
    // An end-of-path node cannot stand inside a path; every other node must convert both ways.
    if (!(Path[0] == 0x7F && Path[1] == 0xFF)) {
      Path.insert(Path.end(), {0x7F, 0xFF, 0x04, 0x00});
      fuzz::CheckRoundTrip(Tables, Path, (Data[1] & 2) != 0);
    }
  }
  fuzz::Finish();
  return 0;
}
