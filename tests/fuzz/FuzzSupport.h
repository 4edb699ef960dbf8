// What the device-path fuzz targets share: the two builds of the library (the host build's tables and, when
// the image is built, those PciDeviceHook.efi exports), text made from fuzz bytes, and whole-path
// conversions that check the library's promises on every call.
#ifndef PCIHOOK_TESTS_FUZZ_SUPPORT_H
#define PCIHOOK_TESTS_FUZZ_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Convert.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "FuzzCheck.h"
#include "HostFirmware.h"
#ifdef PCIHOOK_IMAGE_PATH
#include "ImageLoader.h"
#endif

namespace fuzz {

// A fresh host firmware for one input; the host build's product code allocates from it too.
inline void FreshBoot() {
  host::Reset();
  DriverBootServices = host::BootServices();
}

// Ends one input: no pool block left and no bad free. Then a fresh boot, so that the host firmware's own
// bookkeeping is released within the input too: libFuzzer runs a slow leak check after every input that
// allocates more than it frees.
inline void Finish() {
  CHECK(host::Pool().LiveBlocks == 0);
  CHECK(host::Pool().DoubleFrees == 0 && host::Pool().ForeignFrees == 0);
  host::Reset();
}

using convert::HostTables;

#ifdef PCIHOOK_IMAGE_PATH
// Loaded and booted once per process; its pool is the host firmware's, whose tables outlive every Reset().
inline DEVICE_PATH_TABLES ImageTables() {
  static const host::LoadedImage Image = [] {
    host::LoadedImage Loaded;
    const host::ImageError Error = host::LoadImageFile(PCIHOOK_IMAGE_PATH, Loaded);
    if (Error) {
      std::fprintf(stderr, "cannot load %s: %s\n", PCIHOOK_IMAGE_PATH, host::Describe(Error).c_str());
      std::abort();
    }
    Loaded.Entry(reinterpret_cast<EFI_HANDLE>(0x1000), host::SystemTable());
    host::Reset();
    return Loaded;
  }();
  const DEVICE_PATH_TABLES Tables = convert::ImageTables(Image);
  CHECK(Tables.Readers != nullptr && Tables.Writers != nullptr && Tables.Lengths != nullptr);
  return Tables;
}
#endif

inline size_t ReaderCount(const KEYWORD_READER_ROW *Rows) {
  size_t Count = 0;
  while (Rows[Count].Keyword != nullptr) ++Count;
  return Count;
}

inline size_t WriterCount(const NODE_WRITER_ROW *Rows) {
  size_t Count = 0;
  while (Rows[Count].Writer != nullptr) ++Count;
  return Count;
}

// NUL-terminated text from fuzz bytes, in a block of exactly its size so a read past the NUL is caught.
// Wide: little-endian pairs, any code unit but 0. Otherwise one byte a unit; bytes above 0x7F become
// U+0100 to U+017F, whose low byte is ASCII again, so code that looks only at low bytes is caught.
inline std::vector<CHAR16> TextFrom(const uint8_t *Data, size_t Size, bool Wide) {
  std::vector<CHAR16> Text;
  if (Wide) {
    for (size_t i = 0; i + 1 < Size; i += 2)
      if (const CHAR16 Unit = static_cast<CHAR16>(Data[i] | Data[i + 1] << 8); Unit != 0) Text.push_back(Unit);
  } else {
    for (size_t i = 0; i < Size; ++i)
      if (Data[i] != 0) Text.push_back(static_cast<CHAR16>(Data[i] < 0x80 ? Data[i] : 0x100 | (Data[i] & 0x7F)));
  }
  Text.push_back(0);
  Text.shrink_to_fit();
  return Text;
}

inline size_t TextLength(const CHAR16 *Text) {
  size_t Length = 0;
  while (Text[Length] != 0) ++Length;
  return Length;
}

inline std::string Printable(const std::vector<CHAR16> &Text) {
  std::string Shown;
  for (const CHAR16 c : Text)
    if (c != 0) Shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  return Shown;
}

struct Conversion {
  DEVICE_PATH_RESULT Result{};
  bool Converted = false;
  std::vector<uint8_t> Bytes;  // text to binary: the path
  std::vector<CHAR16> Text;    // binary to text: the text with its NUL
};

// Text to binary. A success is one live block of at least Size bytes holding well-formed nodes and ending
// with the end-of-path node; a failure returns nothing. Either way no block is left behind.
inline Conversion FromText(const DEVICE_PATH_TABLES &Tables, const CHAR16 *Text) {
  Conversion Out;
  const uint64_t LiveBefore = host::Pool().LiveBlocks;
  const convert::Outcome Read = convert::FromText(Tables, Text);
  Out.Result = Read.Result;
  Out.Converted = Read.Succeeded;
  CHECK(Out.Converted == Read.Returned);
  CHECK(Out.Converted == (Out.Result.Message == nullptr));
  if (Out.Converted) {
    CHECK(Read.BlockSize != 0 && Read.BlockSize >= Read.Size);  // a live block of at least Size bytes
    Out.Bytes = Read.Bytes;
    const uint8_t *Bytes = Out.Bytes.data();
    const size_t Size = Out.Bytes.size();
    size_t Offset = 0;
    while (true) {
      CHECK(Size - Offset >= 4);
      const size_t Length = Bytes[Offset + 2] | Bytes[Offset + 3] << 8;
      CHECK(Length >= 4 && Length <= Size - Offset);
      if (Bytes[Offset] == 0x7F && Bytes[Offset + 1] == 0xFF) {
        CHECK(Length == 4 && Offset + 4 == Size);
        break;
      }
      Offset += Length;
    }
  } else {
    CHECK(Read.Size == 0);
    CHECK(Out.Result.Position <= TextLength(Text));
  }
  CHECK(host::Pool().LiveBlocks == LiveBefore);
  return Out;
}

// Binary to text, from an exactly sized copy so that a read past the given size is caught.
inline Conversion ToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, bool DisplayOnly,
                         bool AllowShortcuts) {
  Conversion Out;
  const uint64_t LiveBefore = host::Pool().LiveBlocks;
  const std::vector<uint8_t> Exact(Path);
  const convert::Outcome Written = convert::ToText(Tables, Exact, DisplayOnly, AllowShortcuts);
  Out.Result = Written.Result;
  Out.Converted = Written.Succeeded;
  CHECK(Out.Converted == Written.Returned);
  CHECK(Exact == Path);
  if (Out.Converted) {
    // A live block that holds the text and its NUL.
    const size_t Length = Written.Text.size();
    CHECK((Length + 1) * sizeof(CHAR16) <= Written.BlockSize);
    Out.Text.assign(Written.Text.c_str(), Written.Text.c_str() + Length + 1);
  } else {
    CHECK(Out.Result.Position <= Path.size());
  }
  CHECK(host::Pool().LiveBlocks == LiveBefore);
  return Out;
}

// Walks the nodes and clamps each Length between 4 and what remains, keeps end-of-path nodes out of the
// middle, then ends the path: arbitrary bytes become a path that the writers get to see.
inline std::vector<uint8_t> FixUp(std::vector<uint8_t> Path) {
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

inline bool StartsWith(const std::vector<CHAR16> &Text, const char16_t *Prefix) {
  for (size_t i = 0; Prefix[i] != 0; ++i)
    if (i >= Text.size() || Text[i] != Prefix[i]) return false;
  return true;
}

// The library's text of a path written with DisplayOnly FALSE reads back, and settles: written and read
// once more it no longer changes (forms that leave fields out, or that do not read back as written, may
// change once, never twice). Every node
// written in the generic form reads back to its very bytes.
inline void CheckRoundTrip(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, bool AllowShortcuts) {
  const Conversion First = ToText(Tables, Path, false, AllowShortcuts);
  if (!First.Converted) return;
  std::vector<CHAR16> Text = First.Text;
  std::vector<CHAR16> Previous;

  for (int Round = 1; Round <= 2; ++Round) {
    const Conversion Read = FromText(Tables, Text.data());
    if (!Read.Converted) {
      std::fprintf(stderr, "round %d: \"%s\" does not read back: %s at %llu\n", Round, Printable(Text).c_str(),
                   Read.Result.Message, static_cast<unsigned long long>(Read.Result.Position));
      CHECK(Read.Converted);
    }
    const Conversion Written = ToText(Tables, Read.Bytes, false, AllowShortcuts);
    CHECK(Written.Converted);
    Previous = Text;
    Text = Written.Text;
  }
  if (Text != Previous) {
    std::fprintf(stderr, "still changing:\n  %s\n  %s\n", Printable(Previous).c_str(), Printable(Text).c_str());
    CHECK(Text == Previous);
  }

  // Node by node: a node whose text is the generic form comes back byte for byte.
  for (size_t Offset = 0; Path.size() - Offset >= 4;) {
    const size_t Length = Path[Offset + 2] | Path[Offset + 3] << 8;
    if (Path[Offset] == 0x7F && Path[Offset + 1] == 0xFF) break;
    std::vector<uint8_t> Single(Path.begin() + static_cast<ptrdiff_t>(Offset),
                                Path.begin() + static_cast<ptrdiff_t>(Offset + Length));
    Single.insert(Single.end(), {0x7F, 0xFF, 0x04, 0x00});
    const Conversion Node = ToText(Tables, Single, false, AllowShortcuts);
    CHECK(Node.Converted);
    if (StartsWith(Node.Text, u"Path(")) {
      const Conversion Back = FromText(Tables, Node.Text.data());
      CHECK(Back.Converted && Back.Bytes == Single);
    }
    Offset += Length;
  }
}

}  // namespace fuzz

#endif
