/*
 * Runs a small set of UEFI boot and runtime services inside an ordinary process, backed by malloc
 * and standard containers. One Firmware object, built on first use, holds both the tables handed
 * to the caller and the state behind them. Calls through the tables reach the Host functions,
 * which change that state and, while recording is on, log themselves. The functions after the
 * unnamed namespace prepare the state, by storing variables or arming an allocation failure, and
 * read back what the calls did. Reset returns the state to empty between uses but leaves the
 * tables and the recording switch as they are.
 */
#include "HostFirmware.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace host {
namespace {

constexpr uint8_t kFreshPoison = 0xAF;  // new blocks have undefined content: make reliance on it visible
constexpr uint8_t kFreedPoison = 0xDF;

struct Variable {
  std::u16string Name;
  EFI_GUID Vendor;
  uint32_t Attributes;
  std::vector<uint8_t> Data;
};

// The address of this object is the EFI_HANDLE value that callers hold.
struct Handle {
  std::vector<std::pair<EFI_GUID, void *>> Interfaces;
};

// The live blocks: an open-addressing table from address to size (linear probing, deletion by backward
// shift), so that an allocation or a free costs a few probes and no allocation of its own.
class BlockTable {
 public:
  size_t Count() const { return Used; }

  // The size of Block, or nullptr when it is not in the table.
  const size_t *Find(const void *Block) const {
    // An empty table has no valid mask, and a null address marks a free slot, so neither may enter
    // the probe loop.
    if (Slots.empty() || Block == nullptr) return nullptr;
    // The loop ends because Insert keeps at least half of the slots free.
    for (size_t i = Home(Block);; i = (i + 1) & Mask()) {
      if (Slots[i].Block == Block) return &Slots[i].Size;
      if (Slots[i].Block == nullptr) return nullptr;
    }
  }

  void Insert(const void *Block, size_t Size) {
    // Grows before the table is more than half full: with 64 slots, the 33rd entry gives 66 > 64
    // and doubles it to 128. An empty table gets its first slots here too.
    if ((Used + 1) * 2 > Slots.size()) Grow();
    size_t i = Home(Block);
    while (Slots[i].Block != nullptr && Slots[i].Block != Block) i = (i + 1) & Mask();
    if (Slots[i].Block == nullptr) Used++;
    Slots[i] = Slot{Block, Size};
  }

  // Block must be in the table, since the first loop has no other way to end; Release makes sure
  // with Find.
  void Erase(const void *Block) {
    size_t i = Home(Block);
    while (Slots[i].Block != Block) i = (i + 1) & Mask();
    // Move later entries of the same run back into the gap, so that every lookup still finds its entry.
    for (size_t j = (i + 1) & Mask(); Slots[j].Block != nullptr; j = (j + 1) & Mask()) {
      const size_t Want = Home(Slots[j].Block);
      // An entry may move only if its home is not past the gap. With the gap at 5 and an entry at
      // 7, home 5 gives 2 >= 2 and it moves; home 6 gives 1 < 2 and it stays, as a lookup starting
      // at 6 would miss slot 5. Masking keeps the distances right when a run wraps round the end.
      if (((j - Want) & Mask()) >= ((j - i) & Mask())) {
        Slots[i] = Slots[j];
        i = j;
      }
    }
    Slots[i] = Slot{};
    Used--;
  }

  // Returns a copy, so that Reset can release blocks, which shifts the slots, while it goes
  // through the list.
  std::vector<const void *> Blocks() const {
    std::vector<const void *> All;
    for (const Slot &S : Slots)
      if (S.Block != nullptr) All.push_back(S.Block);
    return All;
  }

  void Clear() {
    Slots.clear();
    Used = 0;
  }

 private:
  struct Slot {
    const void *Block = nullptr;
    size_t Size = 0;
  };
  // Works as a modulus only because the slot count is a power of two, starting at 64 and doubling.
  size_t Mask() const { return Slots.size() - 1; }
  size_t Home(const void *Block) const {
    // The multiplication binds before the right-hand shift, so the index comes from higher bits of
    // the product, where the address bits are mixed.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(Block) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & Mask();
  }
  void Grow() {
    // After the swap, Old holds the previous slots and Slots the larger, empty set. Each entry is
    // inserted afresh because its home depends on the mask, and Insert counts Used up again from
    // 0.
    std::vector<Slot> Old(Slots.empty() ? 64 : Slots.size() * 2);
    Old.swap(Slots);
    Used = 0;
    for (const Slot &S : Old)
      if (S.Block != nullptr) Insert(S.Block, S.Size);
  }
  std::vector<Slot> Slots;
  size_t Used = 0;
};

// The most recent frees, to tell a double free from a foreign one. Only the error path searches it.
constexpr size_t kFreedMemory = 4096;

struct Firmware {
  EFI_SYSTEM_TABLE System{};
  EFI_BOOT_SERVICES Boot{};
  EFI_RUNTIME_SERVICES Runtime{};
  BlockTable Live;
  const void *Freed[kFreedMemory] = {};  // a ring; null where nothing was freed yet
  size_t NextFreed = 0;
  PoolReport Report;
  // Allocations left until one fails, counting that one; 0 means no failure is armed.
  uint64_t FailCountdown = 0;
  std::vector<Variable> Variables;
  std::vector<std::unique_ptr<Handle>> Handles;
  std::vector<ServiceCall> Log;
  bool Recording = false;
};

Firmware *Create();
// Built on first use, so that it exists before any other static initialiser calls in.
Firmware &State() {
  // The object is never deleted, so code that runs during static destruction can still call the
  // services.
  static Firmware *F = Create();
  return *F;
}

bool SameGuid(const EFI_GUID &A, const EFI_GUID &B) { return std::memcmp(&A, &B, sizeof(EFI_GUID)) == 0; }

void Record(const char *Service, std::initializer_list<uint64_t> Arguments) {
  State().Log.push_back(ServiceCall{Service, Arguments});
}

// Logs a call while recording; otherwise the arguments are not even gathered.
template <typename... Arguments>
void LogCall(const char *Service, Arguments... Values) {
  if (State().Recording) Record(Service, {static_cast<uint64_t>(Values)...});
}

uint64_t AsNumber(const void *Pointer) { return reinterpret_cast<uintptr_t>(Pointer); }

EFI_STATUS EFIAPI HostAllocatePool(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer) {
  LogCall("AllocatePool", PoolType, Size);
  Firmware &F = State();
  // Refused arguments return before the countdown, so they do not use up an armed failure.
  if (Buffer == nullptr || PoolType > EfiRuntimeServicesData) return EFI_INVALID_PARAMETER;
  // After FailAllocation(3), two requests take the count to 2 and 1, and the third reaches 0 and
  // fails. Later requests succeed again, because 0 skips the decrement.
  if (F.FailCountdown != 0 && --F.FailCountdown == 0) return EFI_OUT_OF_RESOURCES;
  // A zero-size request still gets a distinct block, as most firmware pools give.
  void *Block = std::malloc(Size == 0 ? 1 : Size);
  if (Block == nullptr) return EFI_OUT_OF_RESOURCES;
  std::memset(Block, kFreshPoison, Size);
  F.Live.Insert(Block, Size);
  F.Report.LiveBlocks++;
  F.Report.LiveBytes += Size;
  F.Report.Allocations++;
  *Buffer = Block;
  return EFI_SUCCESS;
}

// Shared by the FreePool service and by ReleaseBlock and Reset, which free without leaving a log
// entry.
EFI_STATUS Release(void *Buffer) {
  Firmware &F = State();
  const size_t *Found = F.Live.Find(Buffer);
  if (Found == nullptr) {
    // An address freed before and not handed out since: a double free (as far as the ring remembers).
    bool WasFreed = false;
    // Unused ring entries are null, so a null Buffer is kept from matching them and counts as a
    // foreign free.
    for (const void *Old : F.Freed) WasFreed |= Old == Buffer && Buffer != nullptr;
    if (WasFreed)
      F.Report.DoubleFrees++;
    else
      F.Report.ForeignFrees++;
    return EFI_INVALID_PARAMETER;
  }
  // Copied out because Found points into the table, where Erase overwrites slots.
  const size_t Size = *Found;
  F.Report.LiveBlocks--;
  F.Report.LiveBytes -= Size;
  std::memset(Buffer, kFreedPoison, Size);
  F.Live.Erase(Buffer);
  // Once the ring is full, each free replaces the oldest remembered address.
  F.Freed[F.NextFreed] = Buffer;
  F.NextFreed = (F.NextFreed + 1) % kFreedMemory;
  std::free(Buffer);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HostFreePool(VOID *Buffer) {
  LogCall("FreePool", AsNumber(Buffer));
  return Release(Buffer);
}

VOID EFIAPI HostSetMem(VOID *Buffer, UINTN Size, UINT8 Value) {
  LogCall("SetMem", AsNumber(Buffer), Size, Value);
  // The C standard does not allow a null pointer in memset even for zero bytes, so an empty
  // request skips it.
  if (Size != 0) std::memset(Buffer, Value, Size);
}

// Compares addresses without dereferencing Candidate, so an arbitrary value is simply not found.
Handle *FindHandle(EFI_HANDLE Candidate) {
  for (auto &H : State().Handles)
    if (H.get() == Candidate) return H.get();
  return nullptr;
}

bool HandleHas(const Handle *H, const EFI_GUID &Protocol) {
  if (H == nullptr) return false;
  for (const auto &Entry : H->Interfaces)
    if (SameGuid(Entry.first, Protocol)) return true;
  return false;
}

EFI_STATUS EFIAPI HostInstallMultipleProtocolInterfaces(EFI_HANDLE *HandlePointer, ...) {
  LogCall("InstallMultipleProtocolInterfaces", AsNumber(HandlePointer));
  if (HandlePointer == nullptr) return EFI_INVALID_PARAMETER;
  Handle *Target = nullptr;
  // A null *HandlePointer asks for a new handle and leaves Target null; any other value must be a
  // handle from this list.
  if (*HandlePointer != nullptr && (Target = FindHandle(*HandlePointer)) == nullptr) return EFI_INVALID_PARAMETER;

  std::vector<std::pair<EFI_GUID, void *>> Pairs;
  // The arguments arrive in the Microsoft x64 convention, which the ordinary va_list of a System V
  // host does not read.
  __builtin_ms_va_list Arguments;
  __builtin_ms_va_start(Arguments, HandlePointer);
  for (;;) {
    EFI_GUID *Protocol = __builtin_va_arg(Arguments, EFI_GUID *);
    // The ending null has no interface after it, so the test must come before the second argument
    // is read.
    if (Protocol == nullptr) break;
    void *Interface = __builtin_va_arg(Arguments, void *);
    Pairs.emplace_back(*Protocol, Interface);
  }
  __builtin_ms_va_end(Arguments);

  // All or nothing: a protocol the handle has already, or one named twice, installs none.
  for (size_t i = 0; i < Pairs.size(); ++i) {
    if (HandleHas(Target, Pairs[i].first)) return EFI_INVALID_PARAMETER;
    for (size_t j = 0; j < i; ++j)
      if (SameGuid(Pairs[i].first, Pairs[j].first)) return EFI_INVALID_PARAMETER;
  }
  if (Target == nullptr) {
    // Created only after all checks, so a refused call leaves the handle list and *HandlePointer
    // unchanged. The unique_ptr keeps the handle's address fixed when the vector grows.
    State().Handles.push_back(std::make_unique<Handle>());
    Target = State().Handles.back().get();
    *HandlePointer = Target;
  }
  for (const auto &Pair : Pairs) Target->Interfaces.push_back(Pair);
  return EFI_SUCCESS;
}

// Registration is logged but does not affect the search; the first match in order of handle
// creation wins.
EFI_STATUS EFIAPI HostLocateProtocol(EFI_GUID *Protocol, VOID *Registration, VOID **Interface) {
  LogCall("LocateProtocol", AsNumber(Registration));
  if (Protocol == nullptr || Interface == nullptr) return EFI_INVALID_PARAMETER;
  for (const auto &H : State().Handles)
    for (const auto &Entry : H->Interfaces)
      if (SameGuid(Entry.first, *Protocol)) {
        *Interface = Entry.second;
        return EFI_SUCCESS;
      }
  *Interface = nullptr;
  return EFI_NOT_FOUND;
}

size_t WideLength(const CHAR16 *Text) {
  size_t n = 0;
  while (Text[n] != 0) ++n;
  return n;
}

// DataSize carries the buffer's capacity in and the variable's size out.
EFI_STATUS EFIAPI HostGetVariable(CHAR16 *VariableName, EFI_GUID *VendorGuid, UINT32 *Attributes, UINTN *DataSize,
                                  VOID *Data) {
  LogCall("GetVariable", DataSize == nullptr ? 0 : *DataSize);
  if (VariableName == nullptr || VendorGuid == nullptr || DataSize == nullptr) return EFI_INVALID_PARAMETER;
  std::u16string Name(VariableName, WideLength(VariableName));
  for (const Variable &V : State().Variables) {
    if (V.Name != Name || !SameGuid(V.Vendor, *VendorGuid)) continue;
    // Tested before Data, so a null Data with size 0 can ask for the size of a non-empty variable.
    // Nothing is copied, and Attributes is not written.
    if (*DataSize < V.Data.size()) {
      *DataSize = V.Data.size();
      return EFI_BUFFER_TOO_SMALL;
    }
    if (Data == nullptr && !V.Data.empty()) return EFI_INVALID_PARAMETER;
    if (!V.Data.empty()) std::memcpy(Data, V.Data.data(), V.Data.size());
    *DataSize = V.Data.size();
    if (Attributes != nullptr) *Attributes = V.Attributes;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

Firmware *Create() {
  // The tables point into this same object, so it must not be copied or moved. Services not
  // assigned below stay null.
  auto *Fresh = new Firmware;
  static CHAR16 Vendor[] = u"Host firmware";
  Fresh->System.Hdr = {EFI_SYSTEM_TABLE_SIGNATURE, 0x00020046, sizeof(EFI_SYSTEM_TABLE), 0, 0};
  Fresh->System.FirmwareVendor = Vendor;
  Fresh->System.FirmwareRevision = 1;
  Fresh->System.BootServices = &Fresh->Boot;
  Fresh->System.RuntimeServices = &Fresh->Runtime;
  Fresh->Boot.Hdr = {EFI_BOOT_SERVICES_SIGNATURE, 0x00020046, sizeof(EFI_BOOT_SERVICES), 0, 0};
  Fresh->Boot.AllocatePool = HostAllocatePool;
  Fresh->Boot.FreePool = HostFreePool;
  Fresh->Boot.SetMem = HostSetMem;
  Fresh->Boot.InstallMultipleProtocolInterfaces = HostInstallMultipleProtocolInterfaces;
  Fresh->Boot.LocateProtocol = HostLocateProtocol;
  Fresh->Runtime.Hdr = {EFI_RUNTIME_SERVICES_SIGNATURE, 0x00020046, sizeof(EFI_RUNTIME_SERVICES), 0, 0};
  Fresh->Runtime.GetVariable = HostGetVariable;
  return Fresh;
}

}  // namespace

void Reset() {
  Firmware &F = State();
  // Goes through Release, so it must run before the ring and the report are cleared; otherwise
  // these frees would show up in the fresh state.
  for (const void *Block : F.Live.Blocks()) Release(const_cast<void *>(Block));
  F.Live.Clear();
  for (const void *&Old : F.Freed) Old = nullptr;
  F.NextFreed = 0;
  F.Report = PoolReport{};
  F.FailCountdown = 0;
  F.Variables.clear();
  F.Handles.clear();
  F.Log.clear();
}

EFI_SYSTEM_TABLE *SystemTable() { return &State().System; }
EFI_BOOT_SERVICES *BootServices() { return &State().Boot; }
EFI_RUNTIME_SERVICES *RuntimeServices() { return &State().Runtime; }

PoolReport Pool() { return State().Report; }
bool IsLiveBlock(const void *Block) { return State().Live.Find(Block) != nullptr; }
size_t BlockSize(const void *Block) {
  const size_t *Size = State().Live.Find(Block);
  // A result of 0 means either an unknown address or a live block of size zero; IsLiveBlock tells
  // them apart.
  return Size == nullptr ? 0 : *Size;
}
void FailAllocation(uint64_t Nth) { State().FailCountdown = Nth; }
void ReleaseBlock(void *Block) { Release(Block); }

void SetVariable(const std::u16string &Name, const EFI_GUID &Vendor, uint32_t Attributes,
                 const std::vector<uint8_t> &Data) {
  // Removing the old value first keeps one entry for each name and vendor pair, which lets
  // DeleteVariable stop at its first match.
  DeleteVariable(Name, Vendor);
  State().Variables.push_back(Variable{Name, Vendor, Attributes, Data});
}

void DeleteVariable(const std::u16string &Name, const EFI_GUID &Vendor) {
  auto &Store = State().Variables;
  for (auto It = Store.begin(); It != Store.end(); ++It)
    if (It->Name == Name && SameGuid(It->Vendor, Vendor)) {
      Store.erase(It);
      return;
    }
}

std::vector<InstalledProtocol> Protocols() {
  std::vector<InstalledProtocol> All;
  for (const auto &H : State().Handles)
    for (const auto &Entry : H->Interfaces) All.push_back(InstalledProtocol{H.get(), Entry.first, Entry.second});
  return All;
}
size_t HandleCount() { return State().Handles.size(); }

// Refers to the live log, so later recorded calls, ClearCalls and Reset change what the caller
// sees.
const std::vector<ServiceCall> &Calls() { return State().Log; }
std::vector<std::string> CallNames() {
  std::vector<std::string> Names;
  for (const auto &Call : State().Log) Names.push_back(Call.Service);
  return Names;
}
void ClearCalls() { State().Log.clear(); }
// Switching recording off keeps the entries already logged.
void RecordCalls(bool On) { State().Recording = On; }

}  // namespace host
