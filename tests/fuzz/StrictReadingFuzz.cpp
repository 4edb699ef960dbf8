// Strict reading on fuzzed input. A binary path (its Length fields fixed up to stay in bounds)
// whose text reads back to the same bytes, or the settled text of one whose text does not, must pass the
// check: strictness never refuses what the library writes. A fuzzed text that converts is checked too, which must not
// fail in any other way than a complaint. No pool block may be left.
#include <string>
#include <vector>

#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "HostFirmware.h"

namespace {

using fuzz::FixUp;
using fuzz::HostTables;

enum : uint8_t { TextInput = 1, AllowShortcuts = 4 };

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

// The strict reading: its bytes must be the lenient reading's whenever it accepts the text.
bool Strictly(const std::u16string &Text, std::vector<uint8_t> &Path, STRICT_READING_PROBLEM &Problem) {
  EFI_DEVICE_PATH_PROTOCOL *Bytes = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_TABLES Tables = HostTables();
  const DEVICE_PATH_RESULT Result = DevicePathFromTextStrict(Text.c_str(), &Tables, &Bytes, &Size, &Problem);
  if (Problem.Message != nullptr) {
    CHECK(EFI_ERROR(Result.Status) && Bytes == nullptr);
    return false;
  }
  if (EFI_ERROR(Result.Status)) return false;
  const auto *First = reinterpret_cast<const uint8_t *>(Bytes);
  Path.assign(First, First + Size);
  host::BootServices()->FreePool(Bytes);
  return true;
}

void Free(STRICT_READING_PROBLEM &Problem) {
  if (Problem.Message != nullptr) host::BootServices()->FreePool(Problem.Message);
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
    STRICT_READING_PROBLEM Problem;
    std::vector<uint8_t> Strict;
    const bool Lenient = FromText(Text, Path);
    if (Strictly(Text, Strict, Problem)) CHECK(Lenient && Strict == Path);
    Free(Problem);
  } else {
    Path = FixUp(Input);
    std::u16string Text;
    std::vector<uint8_t> Back;
    const bool Shortcuts = (Mode & AllowShortcuts) != 0;
    bool Faithful = ToText(Path, Shortcuts, Text) && FromText(Text, Back);
    // A text that reads back to other bytes (a form that leaves something out) is checked as it settles:
    // the text of those bytes, when it reads back to them.
    if (Faithful && Back != Path) {
      std::vector<uint8_t> Again;
      Faithful = ToText(Back, Shortcuts, Text) && FromText(Text, Again) && Again == Back;
    }
    if (Faithful) {
      STRICT_READING_PROBLEM Problem;
      std::vector<uint8_t> Strict;
      const bool Accepted = Strictly(Text, Strict, Problem);
      if (!Accepted && Problem.Message != nullptr)
        std::fprintf(stderr, "strict reading refuses a written text at %zu: %s\n", static_cast<size_t>(Problem.Column),
                     std::string(Problem.Message, Problem.Message + std::char_traits<char16_t>::length(Problem.Message))
                         .c_str());
      CHECK(Accepted || Problem.Unchecked);
      Free(Problem);
    }
  }
  CHECK(host::Pool().LiveBlocks == 0);
  CHECK(host::Pool().DoubleFrees == 0 && host::Pool().ForeignFrees == 0);
  return 0;
}
