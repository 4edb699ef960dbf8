// devpath's strict reading on fuzzed input. A binary path (its Length fields fixed up to stay in bounds)
// whose text reads back to the same bytes must pass the check: strictness never refuses what the library
// writes. A fuzzed text that converts is checked too, which must not fail in any other way than a
// complaint. No pool block may be left.
#include <string>
#include <vector>

#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "FuzzCheck.h"
#include "HostFirmware.h"
#include "StrictReading.h"

namespace {

enum : uint8_t { TextInput = 1, AllowShortcuts = 4 };

DEVICE_PATH_TABLES HostTables() { return {KeywordReaderTable, NodeWriterTable, NodeLengthTable, host::BootServices()}; }

bool FromText(const std::u16string &Text, std::vector<uint8_t> &Path) {
  EFI_DEVICE_PATH_PROTOCOL *Bytes = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_TABLES Tables = HostTables();
  if (EFI_ERROR(DevicePathFromText(Text.c_str(), &Tables, &Bytes, &Size).Status)) return false;
  const auto *First = reinterpret_cast<const uint8_t *>(Bytes);
  Path.assign(First, First + Size);
  host::BootServices()->FreePool(Bytes);
  return true;
}

bool ToText(const std::vector<uint8_t> &Path, bool Shortcuts, std::u16string &Text) {
  CHAR16 *Written = nullptr;
  const DEVICE_PATH_TABLES Tables = HostTables();
  if (EFI_ERROR(DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()), Path.size(), FALSE,
                                 Shortcuts ? TRUE : FALSE, &Tables, &Written)
                    .Status))
    return false;
  Text = Written;
  host::BootServices()->FreePool(Written);
  return true;
}

// Walks the nodes and clamps each Length between 4 and what remains, then ends the path.
std::vector<uint8_t> FixUp(std::vector<uint8_t> Path) {
  size_t Offset = 0;
  while (Path.size() - Offset >= 4) {
    const size_t Remaining = Path.size() - Offset;
    size_t Length = Path[Offset + 2] | Path[Offset + 3] << 8;
    if (Length < 4) Length = 4;
    if (Length > Remaining) Length = Remaining;
    if (Path[Offset] == 0x7F && Path[Offset + 1] == 0xFF) Path[Offset + 1] = 0xFE;
    Path[Offset + 2] = static_cast<uint8_t>(Length);
    Path[Offset + 3] = static_cast<uint8_t>(Length >> 8);
    Offset += Length;
  }
  Path.resize(Offset);
  Path.insert(Path.end(), {0x7F, 0xFF, 0x04, 0x00});
  return Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return 0;
  host::Reset();
  DriverBootServices = host::BootServices();
  const uint8_t Mode = Data[0];
  const std::vector<uint8_t> Input(Data + 1, Data + Size);
  std::vector<uint8_t> Path;
  if (Mode & TextInput) {
    // Bytes stand for code units; above 0x7F they map to U+0100.., whose low byte is ASCII again.
    std::u16string Text;
    for (const uint8_t Byte : Input)
      if (Byte != 0) Text.push_back(static_cast<CHAR16>(Byte < 0x80 ? Byte : 0x100 | (Byte & 0x7F)));
    if (FromText(Text, Path)) (void)devpath::CheckStrict(Text, HostTables());
  } else {
    Path = FixUp(Input);
    std::u16string Text;
    std::vector<uint8_t> Back;
    if (ToText(Path, (Mode & AllowShortcuts) != 0, Text) && FromText(Text, Back) && Back == Path) {
      const auto Complaint = devpath::CheckStrict(Text, HostTables());
      if (Complaint)
        std::fprintf(stderr, "strict reading refuses a written text at %zu: %s\n",
                     static_cast<size_t>(Complaint->Position), Complaint->Message.c_str());
      CHECK(!Complaint);
    }
  }
  CHECK(host::Pool().LiveBlocks == 0);
  CHECK(host::Pool().DoubleFrees == 0 && host::Pool().ForeignFrees == 0);
  return 0;
}
