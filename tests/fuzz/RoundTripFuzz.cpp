// Binary paths to text and back, with DisplayOnly FALSE. Input: an options byte (bit 0 AllowShortcuts,
// bit 1 keep the bytes as they are rather than fixing every Length up to stay in bounds), then the path.
// Whatever converts settles within two rounds of text to binary to text, and every node written in the
// generic form reads back to the same bytes (fuzz::CheckRoundTrip).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return 0;
  fuzz::FreshBoot();
  std::vector<uint8_t> Path(Data + 1, Data + Size);
  if ((Data[0] & 2) == 0) Path = fuzz::FixUp(Path);
  fuzz::CheckRoundTrip(fuzz::HostTables(), Path, (Data[0] & 1) != 0);
  fuzz::Finish();
  return 0;
}
