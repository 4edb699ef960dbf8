// Each reader of KeywordReaderTable on arbitrary parameter text. Input: the reader's row (first byte), an
// options byte (bit 0: the text is UTF-16 pairs, bit 1: shortcuts on for the round trip), the text. A
// reader returns NULL or one pool block of exactly the node's Length; the node's path converts to text
// and round-trips; nothing is left in the pool.
#include "Convert.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 2) return 0;
  fuzz::FreshBoot();
  const DEVICE_PATH_TABLES Tables = fuzz::HostTables();
  const KEYWORD_READER_ROW &Row = Tables.Readers[Data[0] % fuzz::ReaderCount(Tables.Readers)];
  std::vector<CHAR16> Text = fuzz::TextFrom(Data + 2, Size - 2, (Data[1] & 1) != 0);

  const convert::Outcome Read = convert::ReadNode(Tables, Row, Text.data());
  if (Read.Returned) {
    CHECK(Read.Bytes.size() >= 4 && Read.BlockSize == Read.Bytes.size());
    CHECK(Read.LiveBlocks == 1);
    std::vector<uint8_t> Path = Read.Bytes;
    // An end-of-path node cannot stand inside a path; every other node must convert both ways.
    if (!(Path[0] == 0x7F && Path[1] == 0xFF)) {
      Path.insert(Path.end(), {0x7F, 0xFF, 0x04, 0x00});
      fuzz::CheckRoundTrip(Tables, Path, (Data[1] & 2) != 0);
    }
  }
  fuzz::Finish();
  return 0;
}
