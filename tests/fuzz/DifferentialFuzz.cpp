// The same inputs through the host build's tables and through those of the loaded PciDeviceHook.efi: any
// difference in bytes, text, status, message or position is a finding. Input: a mode byte, then
//   mode 0: a path text (bit 2 of the mode: UTF-16 pairs)     mode 1: a binary path (bit 2: raw, else fixed up),
//           both directions' results compared                         written with every DisplayOnly and
//   mode 2: a reader's row, then its parameter text                    AllowShortcuts
//   mode 3: a writer's row, an options byte (DisplayOnly, AllowShortcuts), two bytes of Length, the data
#include "Convert.h"
#include "FuzzSupport.h"
#include "TextAccumulator.h"

namespace {

// Each CHECK aborts, so the first difference ends the run. Fields that a caller leaves at their
// defaults compare equal: ReadNode and WriteNode below never set Result, so for them only
// Converted and Bytes or Text can differ.
void Same(const fuzz::Conversion &Host, const fuzz::Conversion &Image) {
  CHECK(Host.Converted == Image.Converted);
  CHECK(Host.Result.Status == Image.Result.Status);
  CHECK(Host.Result.Position == Image.Result.Position);
  // Both must be null or both set before strcmp may run. Each build has its own strings, so the
  // characters are compared, not the pointers.
  CHECK((Host.Result.Message == nullptr) == (Image.Result.Message == nullptr));
  if (Host.Result.Message != nullptr) CHECK(std::strcmp(Host.Result.Message, Image.Result.Message) == 0);
  CHECK(Host.Bytes == Image.Bytes);
  // Both texts are printed before the CHECK aborts. Printable shows units outside printable ASCII
  // as '?', so the two lines can look alike although the texts differ.
  if (Host.Text != Image.Text) {
    std::fprintf(stderr, "host:  %s\nimage: %s\n", fuzz::Printable(Host.Text).c_str(),
                 fuzz::Printable(Image.Text).c_str());
    CHECK(Host.Text == Image.Text);
  }
}

// Both builds list the same keywords, kinds and length rules in the same order.
bool SameTables(const DEVICE_PATH_TABLES &Host, const DEVICE_PATH_TABLES &Image) {
  const size_t Readers = fuzz::ReaderCount(Host.Readers);
  CHECK(fuzz::ReaderCount(Image.Readers) == Readers);
  // The + 1 takes in the NUL, so a keyword that only begins the same is caught: host "Pci"
  // compares four units, and image "PciRoot" differs at the fourth.
  for (size_t i = 0; i < Readers; ++i)
    CHECK(std::char_traits<char16_t>::compare(Host.Readers[i].Keyword, Image.Readers[i].Keyword,
                                              fuzz::TextLength(Host.Readers[i].Keyword) + 1) == 0);
  const size_t Writers = fuzz::WriterCount(Host.Writers);
  CHECK(fuzz::WriterCount(Image.Writers) == Writers);
  // The bound is inclusive so that the terminating rows are compared too. Row i of Lengths belongs
  // to row i of Writers, which WriteNode relies on when it uses one index for both.
  for (size_t i = 0; i <= Writers; ++i) {
    CHECK(Host.Writers[i].Type == Image.Writers[i].Type && Host.Writers[i].SubType == Image.Writers[i].SubType);
    const NODE_LENGTH_ROW &H = Host.Lengths[i];
    const NODE_LENGTH_ROW &I = Image.Lengths[i];
    CHECK(H.Type == I.Type && H.SubType == I.SubType && H.LengthRule == I.LengthRule && H.Length == I.Length);
    // Function addresses differ between the builds, so only the presence of a check can be
    // compared.
    CHECK((H.LengthCheck == nullptr) == (I.LengthCheck == nullptr));
  }
  return true;
}

// Text is taken by value, so each build reads from its own writable copy and cannot affect the
// other's input.
fuzz::Conversion ReadNode(const DEVICE_PATH_TABLES &Tables, const KEYWORD_READER_ROW &Row, std::vector<CHAR16> Text) {
  fuzz::Conversion Out;
  const convert::Outcome Read = convert::ReadNode(Tables, Row, Text.data());
  Out.Converted = Read.Returned;
  if (Read.Returned) {
    // A single node's block must fit exactly, whereas fuzz::FromText accepts a block larger than
    // the path.
    CHECK(Read.BlockSize == Read.Bytes.size());
    Out.Bytes = Read.Bytes;
  }
  CHECK(host::Pool().LiveBlocks == 0);
  return Out;
}

fuzz::Conversion WriteNode(const DEVICE_PATH_TABLES &Tables, size_t Index, const std::vector<uint8_t> &Node,
                           bool DisplayOnly, bool AllowShortcuts) {
  fuzz::Conversion Out;
  const auto *Header = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.data());
  // A node that fails its length row is never given to the writer. The same function judges both
  // builds and only the table differs, so a refusal by just one shows up in Same as a Converted
  // mismatch.
  Out.Converted = NodeFitsWriter(&Tables.Lengths[Index], Header, DisplayOnly, AllowShortcuts);
  if (!Out.Converted) return Out;
  const convert::Outcome Written =
      convert::WriteNode(Tables, Tables.Writers[Index], Header, DisplayOnly, AllowShortcuts);
  CHECK(Written.Returned && Written.Size == Written.Text.size());
  Out.Text.assign(Written.Text.c_str(), Written.Text.c_str() + Written.Size + 1);
  CHECK(host::Pool().LiveBlocks == 0);
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 2) return 0;
  fuzz::FreshBoot();
  const DEVICE_PATH_TABLES Host = fuzz::HostTables();
  const DEVICE_PATH_TABLES Image = fuzz::ImageTables();
  // A static initializer runs once per process, on the first input of two bytes or more. The cases
  // below take an index from the host's row count and use it in the image's tables as well, which
  // holds only because the tables match.
  static const bool Checked = SameTables(Host, Image);
  (void)Checked;
  const uint8_t Mode = Data[0];
  switch (Mode & 3) {
    case 0: {
      const std::vector<CHAR16> Text = fuzz::TextFrom(Data + 1, Size - 1, (Mode & 4) != 0);
      Same(fuzz::FromText(Host, Text.data()), fuzz::FromText(Image, Text.data()));
      break;
    }
    case 1: {
      std::vector<uint8_t> Path(Data + 1, Data + Size);
      if ((Mode & 4) == 0) Path = fuzz::FixUp(Path);
      for (const bool DisplayOnly : {false, true})
        for (const bool AllowShortcuts : {false, true})
          Same(fuzz::ToText(Host, Path, DisplayOnly, AllowShortcuts),
               fuzz::ToText(Image, Path, DisplayOnly, AllowShortcuts));
      break;
    }
    case 2: {
      // Size is at least 2, so Data[1] exists; the remainder turns any byte into a valid row. A
      // two-byte input gives the reader an empty text.
      const size_t Index = Data[1] % fuzz::ReaderCount(Host.Readers);
      const std::vector<CHAR16> Text = fuzz::TextFrom(Data + 2, Size - 2, (Mode & 4) != 0);
      Same(ReadNode(Host, Host.Readers[Index], Text), ReadNode(Image, Image.Readers[Index], Text));
      break;
    }
    default: {
      // Data[4] is read below, so a shorter input ends here, before any conversion has run.
      if (Size < 5) return 0;
      const size_t Index = Data[1] % fuzz::WriterCount(Host.Writers);
      // Lengths run from 4, a bare header, to 1027. Bytes 05 04 give 0x0405 = 1029, which leaves 5
      // after the remainder, so Length is 9 and is stored below low byte first as 09 00.
      const size_t Length = 4 + (Data[3] | Data[4] << 8) % 1024;
      std::vector<uint8_t> Node(Length, 0);
      Node[0] = Host.Writers[Index].Type;
      Node[1] = Host.Writers[Index].SubType;
      Node[2] = static_cast<uint8_t>(Length);
      Node[3] = static_cast<uint8_t>(Length >> 8);
      // Node data starts at Data[5], and whatever the input doesn't reach stays zero: with Size 7
      // and Length 9, only Node[4] and Node[5] are filled.
      for (size_t i = 4; i < Length && i + 1 < Size; ++i) Node[i] = Data[i + 1];
      const bool DisplayOnly = (Data[2] & 1) != 0;
      const bool AllowShortcuts = (Data[2] & 2) != 0;
      Same(WriteNode(Host, Index, Node, DisplayOnly, AllowShortcuts),
           WriteNode(Image, Index, Node, DisplayOnly, AllowShortcuts));
      break;
    }
  }
  fuzz::Finish();
  return 0;
}
