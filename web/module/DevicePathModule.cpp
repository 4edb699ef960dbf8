// The browser module's entry file: the boot services the library calls (a pool over the module's linear
// memory) and the functions the page calls. Each conversion leaves its output in one pool block that the
// module owns until the next conversion; the page copies it out at once.
#include "DevicePathText.h"
#include "DevicePathWalk.h"
#include "HexReading.h"
#include "LoadOption.h"
#include "ModuleHeap.h"
#include "PoolServices.h"

#define MODULE_EXPORT(Name) __attribute__((export_name(Name)))

extern "C" unsigned char __heap_base;

namespace {

constexpr UINTN PageSize = 65536;

web::ModuleHeap Heap;
EFI_BOOT_SERVICES BootServices;
bool Ready = false;

// What the last call gave, in the layout the page reads: fixed-width little-endian fields.
struct MODULE_RESULT {
  UINT64 Status;
  UINT64 Position;  // a text's code-unit index or a path's byte offset; meaningful on failure only
  UINT32 Message;   // address of a NUL-terminated ASCII message, 0 on success
  UINT32 Data;      // address of the output: bytes, or UTF-16 code units
  UINT32 Size;      // bytes, or code units without the NUL
  UINT32 Extra;     // the hex reader's byte spans; a path's size in a load option's list; else 0
  UINT32 Fault;     // the hex reader's HEX_FAULT_...
  UINT32 Form;      // the hex reader's HEX_FORM_...
};
LAYOUT_SIZE(MODULE_RESULT, 40);

MODULE_RESULT Result;
VOID *Output = nullptr;

// What strict reading found, beside the result that carries its message: places are code-unit indexes into
// the text; the reading lies in the message's block.
struct MODULE_STRICT_PROBLEM {
  UINT32 Parameter;  // from 1; 0 for the parameters of a node that takes none
  UINT32 KeywordStart;
  UINT32 KeywordLength;
  UINT32 ParameterStart;
  UINT32 ParameterLength;
  UINT32 Reading;  // UTF-16, ReadingLength code units; 0 for none
  UINT32 ReadingLength;
  UINT32 Unchecked;  // the text was too much to check, not found at fault
};
LAYOUT_SIZE(MODULE_STRICT_PROBLEM, 32);

MODULE_STRICT_PROBLEM Strict;

UINTN GrowMemory(VOID *, UINTN Bytes) {
  const UINTN Pages = (Bytes + PageSize - 1) / PageSize;
  if (Pages > 0xFFFF) return 0;  // linear memory holds at most 65536 pages
  if (__builtin_wasm_memory_grow(0, static_cast<uintptr_t>(Pages)) == static_cast<uintptr_t>(-1)) return 0;
  return Pages * PageSize;
}

EFI_STATUS EFIAPI AllocatePool(EFI_MEMORY_TYPE, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  *Buffer = web::HeapAllocate(&Heap, Size);
  return *Buffer == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI FreePool(VOID *Buffer) { return web::HeapFree(&Heap, Buffer) ? EFI_SUCCESS : EFI_INVALID_PARAMETER; }

// A call that traps (a stack overflow, say) never reaches Finish: what it allocated is released on the
// next entry into the module, before anything new is allocated. The page's own input blocks are older than
// the call's mark and stay the page's to free.
bool InCall = false;
UINT32 CallMark = 0;

void Recover();

void Start() {
  if (Ready) {
    Recover();
    return;
  }
  auto *End = reinterpret_cast<UINT8 *>(static_cast<uintptr_t>(__builtin_wasm_memory_size(0) * PageSize));
  web::HeapInit(&Heap, &__heap_base, End, GrowMemory, nullptr);
  BootServices.AllocatePool = AllocatePool;
  BootServices.FreePool = FreePool;
  DriverBootServices = &BootServices;
  Ready = true;
}

DEVICE_PATH_TABLES Tables() {
  return DEVICE_PATH_TABLES{KeywordReaderTable, NodeWriterTable, NodeLengthTable, &BootServices};
}

// One walk record as the page reads it: the record's fields at fixed widths, its strings as addresses.
struct MODULE_NODE_RECORD {
  UINT32 Offset;
  UINT32 Size;
  UINT16 Length;
  UINT8 Type;
  UINT8 SubType;
  UINT8 Mark;
  UINT8 Generic;
  UINT8 HeaderRead;
  UINT8 Reserved;
  UINT32 TypeName;  // ASCII, NUL-terminated; 0 for none
  UINT32 KindName;  // ASCII, NUL-terminated; 0 for none
  UINT32 Text;      // UTF-16, TextLength code units; 0 for none
  UINT32 TextLength;
  UINT32 Problem;  // ASCII, NUL-terminated; 0 for none
};
LAYOUT_SIZE(MODULE_NODE_RECORD, 36);

// The last walk's records and the copies of their texts, owned until the next call.
struct WALK_STATE {
  MODULE_NODE_RECORD *Records;
  UINTN Count;
  UINTN Capacity;
  BOOLEAN OutOfMemory;
};

WALK_STATE Walked;

void Recover() {
  if (!InCall) return;
  web::HeapReleaseSince(&Heap, CallMark);
  Walked = WALK_STATE{};
  Output = nullptr;
  InCall = false;
}

UINT32 Address(const void *Pointer) { return static_cast<UINT32>(reinterpret_cast<uintptr_t>(Pointer)); }

void ReleaseWalk() {
  for (UINTN i = 0; i < Walked.Count; ++i)
    if (Walked.Records[i].Text != 0)
      web::HeapFree(&Heap, reinterpret_cast<VOID *>(static_cast<uintptr_t>(Walked.Records[i].Text)));
  if (Walked.Records != nullptr) web::HeapFree(&Heap, Walked.Records);
  Walked = WALK_STATE{};
}

// Copies one record, and its text, which lives only during the call; stops the walk when memory runs out.
BOOLEAN KeepRecord(VOID *Context, const DEVICE_PATH_NODE_RECORD *Record) {
  auto *State = static_cast<WALK_STATE *>(Context);
  if (State->Count == State->Capacity) {
    const UINTN Capacity = State->Capacity == 0 ? 16 : 2 * State->Capacity;
    auto *Records = static_cast<MODULE_NODE_RECORD *>(web::HeapAllocate(&Heap, Capacity * sizeof(MODULE_NODE_RECORD)));
    if (Records == nullptr) {
      State->OutOfMemory = TRUE;
      return FALSE;
    }
    if (State->Count != 0) CopyBytes(Records, State->Records, State->Count * sizeof(MODULE_NODE_RECORD));
    if (State->Records != nullptr) web::HeapFree(&Heap, State->Records);
    State->Records = Records;
    State->Capacity = Capacity;
  }
  CHAR16 *Text = nullptr;
  if (Record->Text != nullptr) {
    Text = static_cast<CHAR16 *>(web::HeapAllocate(&Heap, (Record->TextLength + 1) * sizeof(CHAR16)));
    if (Text == nullptr) {
      State->OutOfMemory = TRUE;
      return FALSE;
    }
    CopyBytes(Text, Record->Text, (Record->TextLength + 1) * sizeof(CHAR16));
  }
  State->Records[State->Count++] = MODULE_NODE_RECORD{static_cast<UINT32>(Record->Offset),
                                                      static_cast<UINT32>(Record->Size),
                                                      Record->Length,
                                                      Record->Type,
                                                      Record->SubType,
                                                      Record->Mark,
                                                      Record->Generic,
                                                      Record->HeaderRead,
                                                      0,
                                                      Address(Record->TypeName),
                                                      Address(Record->KindName),
                                                      Address(Text),
                                                      static_cast<UINT32>(Record->TextLength),
                                                      Address(Record->Problem)};
  return TRUE;
}

// Drops the previous call's output and starts a new result.
void Begin() {
  Start();
  ReleaseWalk();
  if (Output != nullptr) web::HeapFree(&Heap, Output);
  Output = nullptr;
  Result = MODULE_RESULT{};
  CallMark = web::HeapMark(&Heap);
  InCall = true;
}

const MODULE_RESULT *Finish(const DEVICE_PATH_RESULT &From, VOID *Data, UINTN Size) {
  Result.Status = From.Status;
  Result.Position = From.Position;
  Result.Message = static_cast<UINT32>(reinterpret_cast<uintptr_t>(From.Message));
  Output = Data;
  Result.Data = static_cast<UINT32>(reinterpret_cast<uintptr_t>(Data));
  Result.Size = static_cast<UINT32>(Size);
  InCall = false;
  return &Result;
}

}  // namespace

extern "C" {

// A block for the page's input; 0 when memory cannot grow.
MODULE_EXPORT("dp_alloc") VOID *ModuleAllocate(UINT32 Size) {
  Start();
  return web::HeapAllocate(&Heap, Size);
}

MODULE_EXPORT("dp_free") VOID ModuleFree(VOID *Block) {
  Start();
  web::HeapFree(&Heap, Block);
}

// NUL-terminated UTF-16 text to the binary path: Data and Size are its bytes.
MODULE_EXPORT("dp_from_text") const MODULE_RESULT *ModuleFromText(const CHAR16 *Text) {
  Begin();
  const DEVICE_PATH_TABLES PathTables = Tables();
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN PathSize = 0;
  const DEVICE_PATH_RESULT Converted = DevicePathFromText(Text, &PathTables, &Path, &PathSize);
  return Finish(Converted, Path, PathSize);
}

// The same, strictly. When a parameter is not taken whole the result fails at its column with the message
// "parameter not taken whole"; Data and Size are then strict reading's own message (UTF-16 code units) and
// Extra the address of a MODULE_STRICT_PROBLEM.
MODULE_EXPORT("dp_from_text_strict") const MODULE_RESULT *ModuleFromTextStrict(const CHAR16 *Text) {
  Begin();
  const DEVICE_PATH_TABLES PathTables = Tables();
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN PathSize = 0;
  STRICT_READING_PROBLEM Problem;
  const DEVICE_PATH_RESULT Converted = DevicePathFromTextStrict(Text, &PathTables, &Path, &PathSize, &Problem);
  if (Problem.Message == nullptr) return Finish(Converted, Path, PathSize);
  UINTN Length = 0;
  while (Problem.Message[Length] != 0) ++Length;
  UINTN ReadingLength = 0;
  if (Problem.Reading != nullptr)
    while (Problem.Reading[ReadingLength] != 0) ++ReadingLength;
  Strict =
      MODULE_STRICT_PROBLEM{static_cast<UINT32>(Problem.Parameter),       static_cast<UINT32>(Problem.KeywordStart),
                            static_cast<UINT32>(Problem.KeywordLength),   static_cast<UINT32>(Problem.ParameterStart),
                            static_cast<UINT32>(Problem.ParameterLength), Address(Problem.Reading),
                            static_cast<UINT32>(ReadingLength),           Problem.Unchecked};
  Finish(Converted, Problem.Message, Length);
  Result.Extra = Address(&Strict);
  return &Result;
}

// Size bytes of binary path to its text: Data and Size are its UTF-16 code units.
MODULE_EXPORT("dp_to_text")
const MODULE_RESULT *ModuleToText(const UINT8 *Bytes, UINT32 Size, UINT32 DisplayOnly, UINT32 AllowShortcuts) {
  Begin();
  const DEVICE_PATH_TABLES PathTables = Tables();
  CHAR16 *Text = nullptr;
  const DEVICE_PATH_RESULT Converted =
      DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes), Size, DisplayOnly != 0 ? TRUE : FALSE,
                       AllowShortcuts != 0 ? TRUE : FALSE, &PathTables, &Text);
  UINTN Length = 0;
  if (Text != nullptr)
    while (Text[Length] != 0) ++Length;
  return Finish(Converted, Text, Length);
}

// Size bytes of binary path node by node, as devpath explain shows it: Data is an array of Size
// MODULE_NODE_RECORDs (36 bytes each). On a malformed path the records run up to and including the
// malformed one, and the result holds the failure with its byte offset.
MODULE_EXPORT("dp_walk")
const MODULE_RESULT *ModuleWalk(const UINT8 *Bytes, UINT32 Size, UINT32 DisplayOnly, UINT32 AllowShortcuts) {
  Begin();
  const DEVICE_PATH_TABLES PathTables = Tables();
  DEVICE_PATH_RESULT Walk =
      WalkDevicePath(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes), Size, DisplayOnly != 0 ? TRUE : FALSE,
                     AllowShortcuts != 0 ? TRUE : FALSE, &PathTables, KeepRecord, &Walked);
  if (Walked.OutOfMemory) Walk = DEVICE_PATH_RESULT{EFI_OUT_OF_RESOURCES, "out of memory", 0};
  Finish(Walk, nullptr, Walked.Count);
  Result.Data = Address(Walked.Records);
  return &Result;
}

// Length bytes of pasted text (ASCII) read as hex, as devpath reads it: Data and Size are the bytes, Extra
// the address of their spans (two UINT32 offsets into the text a byte); Fault and Position tell what is
// wrong, Form which dump it was.
MODULE_EXPORT("dp_read_hex") const MODULE_RESULT *ModuleReadHex(const CHAR8 *Text, UINT32 Length) {
  Begin();
  const UINTN Capacity = (static_cast<UINTN>(Length) + 1) / 2;
  // One block: the spans first (4-byte aligned), the bytes after them.
  auto *Block = static_cast<UINT8 *>(web::HeapAllocate(&Heap, Capacity * 9 + 1));
  if (Block == nullptr) return Finish(DEVICE_PATH_RESULT{EFI_OUT_OF_RESOURCES, "out of memory", 0}, nullptr, 0);
  auto *Spans = reinterpret_cast<UINT32 *>(Block);
  UINT8 *Bytes = Block + Capacity * 8;
  const HEX_TEXT_RESULT Read = ReadHexText(Text, Length, Bytes, Capacity, Spans);
  Finish(DEVICE_PATH_RESULT{Read.Status, Read.Message, Read.Position}, Block, Read.Size);
  Result.Data = Address(Bytes);
  Result.Extra = Address(Spans);
  Result.Fault = Read.Fault;
  Result.Form = Read.Form;
  return &Result;
}

// Size bytes of load option (after 4 bytes of variable attributes when Efivarfs is not 0) decoded: Data is
// its LOAD_OPTION_LAYOUT (64 bytes). On failure the message and the byte offset of the problem.
MODULE_EXPORT("dp_load_option")
const MODULE_RESULT *ModuleLoadOption(const UINT8 *Bytes, UINT32 Size, UINT32 Efivarfs) {
  Begin();
  auto *Layout = static_cast<LOAD_OPTION_LAYOUT *>(web::HeapAllocate(&Heap, sizeof(LOAD_OPTION_LAYOUT)));
  if (Layout == nullptr) return Finish(DEVICE_PATH_RESULT{EFI_OUT_OF_RESOURCES, "out of memory", 0}, nullptr, 0);
  const DEVICE_PATH_RESULT Decoded = DecodeLoadOption(Bytes, Size, Efivarfs != 0 ? TRUE : FALSE, Layout);
  return Finish(Decoded, Layout, sizeof(LOAD_OPTION_LAYOUT));
}

// The size of the path that starts Offset bytes into a file path list of ListSize bytes, in Extra.
MODULE_EXPORT("dp_list_path")
const MODULE_RESULT *ModuleListPath(const UINT8 *List, UINT32 ListSize, UINT32 Offset) {
  Begin();
  UINTN PathSize = 0;
  Finish(MeasureListPath(List, ListSize, Offset, &PathSize), nullptr, 0);
  Result.Extra = static_cast<UINT32>(PathSize);
  return &Result;
}

// Live pool blocks, the last output's included: the tests check that conversions leave none behind.
MODULE_EXPORT("dp_live_blocks") UINT32 ModuleLiveBlocks() {
  Start();
  return static_cast<UINT32>(web::HeapMeasure(&Heap).LiveBlocks);
}
}
