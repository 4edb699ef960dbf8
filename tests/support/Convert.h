// The library's conversions as tests, fuzz targets and benchmarks call them: each makes one call, copies out
// the path, node or text it returned, frees that block and hands back the copy with the call's result. They
// assert nothing, so a GoogleTest case, a fuzz target's CHECK and a benchmark's input check each judge the
// outcome in their own way; header-only, since the fuzz targets link neither GoogleTest nor the test support
// library.
#ifndef PCIHOOK_TESTS_CONVERT_H
#define PCIHOOK_TESTS_CONVERT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DevicePathText.h"
#include "HostFirmware.h"
#include "ImageLoader.h"
#include "TextAccumulator.h"

namespace convert {

// The tables a conversion drives, over the host firmware's pool: the host build's own, or those a loaded
// PciDeviceHook.efi exports (a table it does not export is NULL).
inline DEVICE_PATH_TABLES HostTables() {
  return {KeywordReaderTable, NodeWriterTable, NodeLengthTable, host::BootServices()};
}

inline DEVICE_PATH_TABLES ImageTables(const host::LoadedImage &Image) {
  return {static_cast<const KEYWORD_READER_ROW *>(host::FindExport(Image, "KeywordReaderTable")),
          static_cast<const NODE_WRITER_ROW *>(host::FindExport(Image, "NodeWriterTable")),
          static_cast<const NODE_LENGTH_ROW *>(host::FindExport(Image, "NodeLengthTable")), host::BootServices()};
}

struct Outcome {
  DEVICE_PATH_RESULT Result{};  // a node's reader or writer reports none: Status says whether it gave a block
  bool Succeeded = false;       // the status is no error
  bool Returned = false;        // a block came back: a path, a node or a text
  size_t BlockSize = 0;         // that block's size in the host pool, 0 when it is no live block of it
  uint64_t LiveBlocks = 0;      // the pool's live blocks while the caller held it
  UINTN Size = 0;               // the path's size the call reported (text to binary)
  std::vector<uint8_t> Bytes;   // text to binary: the Size bytes of the path; a reader: the node's Length bytes
  std::u16string Text;          // binary to text: the text up to its NUL
  // Strict reading: the complaint's text (its block is freed; Problem's pointers are cleared), else empty.
  std::u16string Complaint;
  STRICT_READING_PROBLEM Problem{};
};

inline size_t NodeLength(const void *Node) {
  const auto *Bytes = static_cast<const uint8_t *>(Node);
  return static_cast<size_t>(Bytes[2] | Bytes[3] << 8);
}

// A path of one node of kind Type and SubType, Length bytes (at most 65535) whose data bytes are all Fill,
// and the end-of-path node.
inline std::vector<uint8_t> OneNodePath(uint8_t Type, uint8_t SubType, size_t Length, uint8_t Fill) {
  std::vector<uint8_t> Path(Length + 4, Fill);
  Path[0] = Type;
  Path[1] = SubType;
  Path[2] = static_cast<uint8_t>(Length);
  Path[3] = static_cast<uint8_t>(Length >> 8);
  Path[Length] = 0x7F;
  Path[Length + 1] = 0xFF;
  Path[Length + 2] = 0x04;
  Path[Length + 3] = 0x00;
  return Path;
}

namespace internal {

inline void Took(Outcome &Out, const void *Block, EFI_BOOT_SERVICES *BootServices) {
  Out.Returned = Block != nullptr;
  if (Block == nullptr) return;
  Out.BlockSize = host::BlockSize(Block);
  Out.LiveBlocks = host::Pool().LiveBlocks;
  BootServices->FreePool(const_cast<void *>(Block));
}

inline void TookPath(Outcome &Out, const EFI_DEVICE_PATH_PROTOCOL *Path, const DEVICE_PATH_TABLES &Tables) {
  Out.Succeeded = !EFI_ERROR(Out.Result.Status);
  if (Path != nullptr) {
    const auto *Bytes = reinterpret_cast<const uint8_t *>(Path);
    Out.Bytes.assign(Bytes, Bytes + Out.Size);
  }
  Took(Out, Path, Tables.BootServices);
}

inline void TookText(Outcome &Out, const CHAR16 *Text, EFI_BOOT_SERVICES *BootServices) {
  Out.Succeeded = !EFI_ERROR(Out.Result.Status);
  if (Text != nullptr) Out.Text = Text;
  Took(Out, Text, BootServices);
}

}  // namespace internal

// Text to binary (DevicePathFromText).
inline Outcome FromText(const DEVICE_PATH_TABLES &Tables, const CHAR16 *Text) {
  Outcome Out;
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  Out.Result = DevicePathFromText(Text, &Tables, &Path, &Out.Size);
  internal::TookPath(Out, Path, Tables);
  return Out;
}

inline Outcome FromText(const DEVICE_PATH_TABLES &Tables, const std::u16string &Text) {
  return FromText(Tables, Text.c_str());
}

// Text to binary, strictly (DevicePathFromTextStrict); a complaint's message is copied to Complaint.
inline Outcome FromTextStrictly(const DEVICE_PATH_TABLES &Tables, const CHAR16 *Text) {
  Outcome Out;
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  Out.Result = DevicePathFromTextStrict(Text, &Tables, &Path, &Out.Size, &Out.Problem);
  internal::TookPath(Out, Path, Tables);
  if (Out.Problem.Message != nullptr) {
    Out.Complaint = Out.Problem.Message;
    Tables.BootServices->FreePool(Out.Problem.Message);
    Out.Problem.Message = nullptr;
    Out.Problem.Reading = nullptr;
  }
  return Out;
}

inline Outcome FromTextStrictly(const DEVICE_PATH_TABLES &Tables, const std::u16string &Text) {
  return FromTextStrictly(Tables, Text.c_str());
}

// Size bytes of binary path to text (DevicePathToText).
inline Outcome ToText(const DEVICE_PATH_TABLES &Tables, const void *Path, size_t Size, bool DisplayOnly,
                      bool AllowShortcuts) {
  Outcome Out;
  CHAR16 *Text = nullptr;
  Out.Result = DevicePathToText(static_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path), Size, DisplayOnly ? TRUE : FALSE,
                                AllowShortcuts ? TRUE : FALSE, &Tables, &Text);
  internal::TookText(Out, Text, Tables.BootServices);
  return Out;
}

inline Outcome ToText(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, bool DisplayOnly,
                      bool AllowShortcuts) {
  return ToText(Tables, Path.data(), Path.size(), DisplayOnly, AllowShortcuts);
}

// One node to text (DeviceNodeToText).
inline Outcome NodeToText(const DEVICE_PATH_TABLES &Tables, const void *Node, bool DisplayOnly, bool AllowShortcuts) {
  Outcome Out;
  CHAR16 *Text = nullptr;
  Out.Result = DeviceNodeToText(static_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node), DisplayOnly ? TRUE : FALSE,
                                AllowShortcuts ? TRUE : FALSE, &Tables, &Text);
  internal::TookText(Out, Text, Tables.BootServices);
  return Out;
}

// A node reader on its parameter text, which it splits in place; Status is EFI_SUCCESS when it built a node.
inline Outcome ReadNode(const DEVICE_PATH_TABLES &Tables, const KEYWORD_READER_ROW &Row, CHAR16 *Parameters) {
  Outcome Out;
  EFI_DEVICE_PATH_PROTOCOL *Node = Row.Reader(Parameters);
  Out.Result.Status = Node == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  if (Node != nullptr) Out.Size = NodeLength(Node);
  internal::TookPath(Out, Node, Tables);
  return Out;
}

// A node writer from an empty accumulator; Status is EFI_SUCCESS when the accumulator holds a text, and Size
// is the accumulator's TextLength.
inline Outcome WriteNode(const DEVICE_PATH_TABLES &Tables, const NODE_WRITER_ROW &Row, const void *Node,
                         bool DisplayOnly, bool AllowShortcuts) {
  Outcome Out;
  TEXT_ACCUMULATOR Accumulator{};
  Row.Writer(&Accumulator, static_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node), DisplayOnly ? TRUE : FALSE,
             AllowShortcuts ? TRUE : FALSE);
  Out.Result.Status = Accumulator.Text == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  Out.Size = Accumulator.TextLength;
  internal::TookText(Out, Accumulator.Text, Tables.BootServices);
  return Out;
}

}  // namespace convert

#endif
