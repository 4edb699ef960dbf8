// Strict reading on fuzzed input. A binary path (its Length fields fixed up to stay in bounds)
// whose text reads back to the same bytes, or the settled text of one whose text does not, must pass the
// check: strictness never refuses what the library writes. A fuzzed text that converts is checked too, which must not
// fail in any other way than a complaint. No pool block may be left.
#include <string>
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

enum : uint8_t { TextInput = 1, AllowShortcuts = 4 };

bool FromText(const std::u16string &Text, std::vector<uint8_t> &Path) {
  const convert::Outcome Out = convert::FromText(HostTables(), Text);
  if (!Out.Succeeded) return false;
  Path = Out.Bytes;
  return true;
}

// The strict reading: its bytes must be the lenient reading's whenever it accepts the text.
convert::Outcome Strictly(const std::u16string &Text) {
  const convert::Outcome Out = convert::FromTextStrictly(HostTables(), Text);
  if (!Out.Complaint.empty()) CHECK(!Out.Succeeded && !Out.Returned);
  return Out;
}

bool ToText(const std::vector<uint8_t> &Path, bool Shortcuts, std::u16string &Text) {
  const convert::Outcome Out = convert::ToText(HostTables(), Path, false, Shortcuts);
  if (!Out.Succeeded) return false;
  Text = Out.Text;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return 0;
  fuzz::FreshBoot();
  const uint8_t Mode = Data[0];
  const std::vector<uint8_t> Input(Data + 1, Data + Size);
  std::vector<uint8_t> Path;
  if (Mode & TextInput) {
    // Bytes stand for code units; above 0x7F they map to U+0100.., whose low byte is ASCII again.
    std::u16string Text;
    for (const uint8_t Byte : Input)
      if (Byte != 0) Text.push_back(static_cast<CHAR16>(Byte < 0x80 ? Byte : 0x100 | (Byte & 0x7F)));
    const bool Lenient = FromText(Text, Path);
    const convert::Outcome Strict = Strictly(Text);
    if (Strict.Succeeded) CHECK(Lenient && Strict.Bytes == Path);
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
      const convert::Outcome Strict = Strictly(Text);
      if (!Strict.Complaint.empty())
        std::fprintf(stderr, "strict reading refuses a written text at %zu: %s\n",
                     static_cast<size_t>(Strict.Problem.Column),
                     std::string(Strict.Complaint.begin(), Strict.Complaint.end()).c_str());
      CHECK(Strict.Succeeded || Strict.Problem.Unchecked);
    }
  }
  CHECK(host::Pool().LiveBlocks == 0);
  CHECK(host::Pool().DoubleFrees == 0 && host::Pool().ForeignFrees == 0);
  return 0;
}
