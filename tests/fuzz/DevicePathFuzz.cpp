// Whole-path conversion on fuzzed input, checking properties rather than only survival. The first byte
// picks the direction and the flags. Text input (bytes or UTF-16 pairs) must either fail or give a path that converts
// back to text; binary input (with its Length fields fixed up to stay in bounds, when asked) must either fail or give a
// text. With the generic form alone, every path that converts comes back byte for byte. No pool block may be left after
// either direction.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Convert.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "HostFirmware.h"

namespace {

using fuzz::FixUp;
using fuzz::HostTables;

enum : uint8_t { TextInput = 1, DisplayOnly = 2, AllowShortcuts = 4, FixLengths = 8, WideText = 16 };

// The host tables with no writer but the instance separator's: every other node takes the generic form.
DEVICE_PATH_TABLES GenericTables() {
  static NODE_WRITER_ROW Writers[2] = {*FindNodeWriter(NodeWriterTable, 0x7F, 0x01), {0, 0, nullptr}};
  return {KeywordReaderTable, Writers, NodeLengthTable, host::BootServices()};
}

std::vector<uint8_t> FromText(const DEVICE_PATH_TABLES &Tables, const CHAR16 *Text, bool *Converted) {
  const convert::Outcome Out = convert::FromText(Tables, Text);
  *Converted = Out.Succeeded;
  CHECK(*Converted == Out.Returned);
  return Out.Bytes;
}

std::vector<CHAR16> ToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, uint8_t Mode,
                           bool *Converted) {
  // An exactly sized copy, so a read past the given size is caught.
  const std::vector<uint8_t> Exact(Path);
  const convert::Outcome Out = convert::ToText(Tables, Exact, (Mode & DisplayOnly) != 0, (Mode & AllowShortcuts) != 0);
  *Converted = Out.Succeeded;
  CHECK(*Converted == Out.Returned);
  CHECK(*Converted || Out.Result.Position <= Path.size());
  if (!*Converted) return {};
  return std::vector<CHAR16>(Out.Text.c_str(), Out.Text.c_str() + Out.Text.size() + 1);
}

void CheckGenericRoundTrip(const std::vector<uint8_t> &Path, uint8_t Mode) {
  bool Converted = false;
  const std::vector<CHAR16> Text = ToText(GenericTables(), Path, Mode, &Converted);
  CHECK(Converted);
  const std::vector<uint8_t> Back = FromText(GenericTables(), Text.data(), &Converted);
  CHECK(Converted);
  CHECK(Back == Path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return 0;
  fuzz::FreshBoot();
  const uint8_t Mode = Data[0];
  const std::vector<uint8_t> Input(Data + 1, Data + Size);

  bool Converted = false;
  std::vector<uint8_t> Path;
  if (Mode & TextInput) {
    // Arbitrary UTF-16 pairs, or bytes standing for code units (above 0x7F they map to U+0100.., whose low
    // byte is ASCII again).
    std::vector<CHAR16> Text;
    if (Mode & WideText) {
      for (size_t i = 0; i + 1 < Input.size(); i += 2)
        if (const CHAR16 Unit = static_cast<CHAR16>(Input[i] | Input[i + 1] << 8); Unit != 0) Text.push_back(Unit);
    } else {
      for (const uint8_t Byte : Input)
        if (Byte != 0) Text.push_back(static_cast<CHAR16>(Byte < 0x80 ? Byte : 0x100 | (Byte & 0x7F)));
    }
    Text.push_back(0);
    Path = FromText(HostTables(), Text.data(), &Converted);
  } else {
    Path = Mode & FixLengths ? FixUp(Input) : Input;
    ToText(HostTables(), Path, Mode, &Converted);
  }
  CHECK(host::Pool().LiveBlocks == 0);
  if (Converted) {
    // A path read from text is well formed, so it always converts back.
    if (Mode & TextInput) {
      ToText(HostTables(), Path, Mode, &Converted);
      CHECK(Converted);
    }
    CheckGenericRoundTrip(Path, Mode);
  }
  CHECK(host::Pool().LiveBlocks == 0);
  CHECK(host::Pool().DoubleFrees == 0 && host::Pool().ForeignFrees == 0);
  host::Reset();  // releases the firmware's own bookkeeping within the input (see fuzz::Finish)
  return 0;
}
