// Binary paths to text and back: whatever the bytes and the flags, the library's text of a path reads back
// to nodes of the same kinds in the same order, so no node (a file path named like one, a name with '/' or
// ')') can show as another. The display-only short forms of the extended ACPI node read back as a plain
// ACPI node, on purpose. Input: an options byte (bit 0 DisplayOnly, bit 1 AllowShortcuts), then the path,
// its Lengths fixed up to stay in bounds.
#include "FuzzSupport.h"

namespace {

using Kinds = std::vector<std::pair<uint8_t, uint8_t>>;

Kinds KindsOf(const std::vector<uint8_t> &Path) {
  Kinds Found;
  for (size_t Offset = 0; Path.size() - Offset >= 4;) {
    Found.emplace_back(Path[Offset], Path[Offset + 1]);
    Offset += Path[Offset + 2] | Path[Offset + 3] << 8;
  }
  return Found;
}

bool SameKind(std::pair<uint8_t, uint8_t> Written, std::pair<uint8_t, uint8_t> Read, bool DisplayOnly) {
  if (Written == Read) return true;
  return DisplayOnly && Written == std::pair<uint8_t, uint8_t>{2, 2} && Read == std::pair<uint8_t, uint8_t>{2, 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return 0;
  fuzz::FreshBoot();
  const bool DisplayOnly = (Data[0] & 1) != 0, AllowShortcuts = (Data[0] & 2) != 0;
  const std::vector<uint8_t> Path = fuzz::FixUp(std::vector<uint8_t>(Data + 1, Data + Size));
  const DEVICE_PATH_TABLES Tables = fuzz::HostTables();
  const fuzz::Conversion Text = fuzz::ToText(Tables, Path, DisplayOnly, AllowShortcuts);
  CHECK(Text.Converted);
  const fuzz::Conversion Back = fuzz::FromText(Tables, Text.Text.data());
  if (!Back.Converted) {
    std::fprintf(stderr, "\"%s\" does not read back: %s at %llu\n", fuzz::Printable(Text.Text).c_str(),
                 Back.Result.Message, static_cast<unsigned long long>(Back.Result.Position));
    CHECK(Back.Converted);
  }
  const Kinds Written = KindsOf(Path), Read = KindsOf(Back.Bytes);
  bool Same = Written.size() == Read.size();
  for (size_t i = 0; Same && i < Written.size(); ++i) Same = SameKind(Written[i], Read[i], DisplayOnly);
  if (!Same) {
    std::fprintf(stderr, "\"%s\" reads back to other kinds\n", fuzz::Printable(Text.Text).c_str());
    CHECK(Same);
  }
  // What reaches a terminal or a page: no control or bidirectional character, no lone surrogate.
  for (size_t i = 0; i + 1 < Text.Text.size(); ++i) {
    const CHAR16 c = Text.Text[i];
    CHECK(c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x061C && c != 0x200E && c != 0x200F &&
          !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069));
    if (c >= 0xD800 && c <= 0xDBFF) {
      CHECK(Text.Text[i + 1] >= 0xDC00 && Text.Text[i + 1] <= 0xDFFF);
      ++i;
    } else {
      CHECK(c < 0xDC00 || c > 0xDFFF);
    }
  }
  fuzz::Finish();
  return 0;
}
