/*
 * Holds the driver's test cases and the runners that carry them out on whichever image entry point
 * they are given, against the host firmware. A start-up case stores a Setup variable, boots with
 * at most one injected fault, and compares the status, the service-call log, the pool blocks and
 * the handles with what is expected. A dispatch case boots first, then calls the installed
 * protocol on poison-filled device records and compares their bytes. The runners share the host
 * firmware's state and one static set of faulty tables. They expect to start with no Setup
 * variable and no hook protocol left from an earlier boot, and they do not remove either
 * themselves.
 */
#include "DriverCases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "Guids.h"
#include "HexText.h"
#include "HostFirmware.h"

namespace driver_cases {
namespace {

constexpr EFI_GUID kHookProtocolGuid = PCI_DEVICE_HOOK_PROTOCOL_GUID;
constexpr EFI_GUID kSetupGuid = SETUP_VARIABLE_GUID;
constexpr size_t kSetupBufferSize = 3349;
constexpr size_t kInterfaceSize = sizeof(PCI_DEVICE_HOOK_PROTOCOL);
// Neither 0 nor 1, the values that switch the adjustment off at bytes 3295 and 3251. A driver that
// read a neighbouring byte would see 2, leave the adjustment on and fail the cases that expect it
// off.
constexpr uint8_t kSetupFiller = 0x02;
// Not zero, so a field that is wrongly cleared shows up when the records are compared byte by
// byte.
constexpr uint8_t kRecordPoison = 0xC5;

// The image handle the runners pass: start-up must leave it alone and install on a new handle.
char ImageHandleStorage;
EFI_HANDLE ImageHandle() { return &ImageHandleStorage; }

bool SameGuid(const EFI_GUID &A, const EFI_GUID &B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// ---- Faults the host firmware has no switch for: a copy of its tables with one service replaced.

struct FaultyFirmware {
  // The system table copy points at the two service copies below, so a service can be replaced
  // without touching the host's own tables.
  EFI_SYSTEM_TABLE System;
  EFI_BOOT_SERVICES Boot;
  EFI_RUNTIME_SERVICES Runtime;
  // What the replaced service returns: the refusal of the install, or the warning of GetVariable.
  EFI_STATUS Status;
  // The refused install call: where it fell in the host's call log, and what it was given.
  bool InstallCalled;
  // The number of calls the host had logged when the install came, which is the index where its
  // name belongs.
  size_t InstallPosition;
  bool HandleWasNull;
  bool ProtocolGuidGiven;
  void *Interface;
  // The argument after the single GUID and interface pair was the closing NULL.
  bool ListEnded;
};

// One static instance, because the replacement services are plain functions with no context
// argument and have no other way to reach the status and the notes.
FaultyFirmware &Faulty() {
  static FaultyFirmware Firmware;
  return Firmware;
}

// Stands in for InstallMultipleProtocolInterfaces: notes its arguments, installs nothing, leaves
// the handle unwritten and returns the case's status.
EFI_STATUS EFIAPI RefusingInstall(EFI_HANDLE *Handle, ...) {
  FaultyFirmware &F = Faulty();
  F.InstallCalled = true;
  F.InstallPosition = host::Calls().size();
  F.HandleWasNull = Handle != nullptr && *Handle == nullptr;
  // An EFIAPI function takes its variable arguments by the Microsoft x64 convention, so they must
  // be read with the ms_va builtins; a plain va_list on a System V host would look in the wrong
  // places.
  __builtin_ms_va_list Arguments;
  __builtin_ms_va_start(Arguments, Handle);
  const EFI_GUID *Protocol = __builtin_va_arg(Arguments, EFI_GUID *);
  // A NULL GUID ends the list, so nothing may be read after it.
  if (Protocol != nullptr) {
    F.ProtocolGuidGiven = SameGuid(*Protocol, kHookProtocolGuid);
    F.Interface = __builtin_va_arg(Arguments, void *);
    F.ListEnded = __builtin_va_arg(Arguments, void *) == nullptr;
  }
  __builtin_ms_va_end(Arguments);
  return F.Status;
}

// Lets the host do the read, so the buffer is filled and the call is logged, and swaps just a
// successful status for the warning. A real error passes through unchanged.
EFI_STATUS EFIAPI WarningGetVariable(CHAR16 *Name, EFI_GUID *Vendor, UINT32 *Attributes, UINTN *Size, VOID *Data) {
  const EFI_STATUS Status = host::RuntimeServices()->GetVariable(Name, Vendor, Attributes, Size, Data);
  return EFI_ERROR(Status) ? Status : Faulty().Status;
}

// Returns the system table to boot with. The allocation faults arm the host's own switch: request
// 1 is the variable buffer and request 2 the interface. The count starts here, so the boot must
// follow at once and the caller must disarm the switch afterwards.
EFI_SYSTEM_TABLE *FirmwareWith(Fault Injected, EFI_STATUS Status) {
  switch (Injected) {
    case Fault::VariableBufferAllocation:
      host::FailAllocation(1);
      return host::SystemTable();
    case Fault::InterfaceAllocation:
      host::FailAllocation(2);
      return host::SystemTable();
    case Fault::InstallRefused:
    case Fault::GetVariableWarning:
      break;
    case Fault::None:
    default:
      return host::SystemTable();
  }
  FaultyFirmware &F = Faulty();
  // Clears the notes of an earlier case; otherwise an old InstallCalled could pass for one from
  // this boot.
  F = FaultyFirmware{};
  F.System = *host::SystemTable();
  F.Boot = *host::BootServices();
  F.Runtime = *host::RuntimeServices();
  // Without these two redirections the copied system table would still lead to the host's
  // services, and the replacement would not be reached.
  F.System.BootServices = &F.Boot;
  F.System.RuntimeServices = &F.Runtime;
  F.Status = Status;
  if (Injected == Fault::InstallRefused) F.Boot.InstallMultipleProtocolInterfaces = RefusingInstall;
  if (Injected == Fault::GetVariableWarning) F.Runtime.GetVariable = WarningGetVariable;
  return &F.System;
}

// Adds the variable but does not delete one: a case without Setup relies on none having been
// stored before.
void StoreSetup(const SetupVariable &Setup) {
  if (Setup.Present) host::SetVariable(u"Setup", kSetupGuid, 7, Setup.Data);
}

// The host's call log, with the refused install (which the host never saw) put back in its place.
std::vector<std::string> CallsOfBoot(Fault Injected) {
  std::vector<std::string> Names = host::CallNames();
  // In a refused boot five calls come first, so the name goes in at index 5, ahead of the FreePool
  // that follows the refusal. If the install was not reached, the list stays as it is and the
  // comparison with the expected calls fails.
  if (Injected == Fault::InstallRefused && Faulty().InstallCalled && Faulty().InstallPosition <= Names.size())
    Names.insert(Names.begin() + static_cast<ptrdiff_t>(Faulty().InstallPosition), "InstallMultipleProtocolInterfaces");
  return Names;
}

// Pool requests are boot-services data, 3349 bytes for the variable and 72 for the interface; the
// interface is zeroed whole; the only block freed besides the variable buffer is a refused interface.
void ExpectStartupArguments(const StartupCase &Case) {
  std::vector<uint64_t> PoolSizes;
  // Stays 0 when the boot ends before SetMem, as it does without pool for the interface; the
  // release test below then reads as not freed.
  uint64_t InterfaceBlock = 0;
  std::vector<uint64_t> Freed;
  for (const host::ServiceCall &Call : host::Calls()) {
    if (Call.Service == "AllocatePool") {
      EXPECT_EQ(Call.Arguments.at(0), EfiBootServicesData);
      PoolSizes.push_back(Call.Arguments.at(1));
    } else if (Call.Service == "GetVariable") {
      EXPECT_EQ(Call.Arguments.at(0), kSetupBufferSize);
    } else if (Call.Service == "SetMem") {
      InterfaceBlock = Call.Arguments.at(0);
      EXPECT_EQ(Call.Arguments.at(1), kInterfaceSize);
      EXPECT_EQ(Call.Arguments.at(2), 0u);
    } else if (Call.Service == "FreePool") {
      Freed.push_back(Call.Arguments.at(0));
    }
  }
  // Both requests are expected in all cases, as a failed request is logged too: losing the
  // variable buffer does not stop start-up, and the interface is the second and last request.
  EXPECT_EQ(PoolSizes, (std::vector<uint64_t>{kSetupBufferSize, kInterfaceSize}));
  // The variable buffer is released before the interface is even allocated, so a released
  // interface has to be the last block freed.
  const bool InterfaceFreed = !Freed.empty() && InterfaceBlock != 0 && Freed.back() == InterfaceBlock;
  EXPECT_EQ(InterfaceFreed, Case.Injected == Fault::InstallRefused) << "the interface block's release";
  if (Case.Injected == Fault::InstallRefused) {
    const FaultyFirmware &F = Faulty();
    EXPECT_TRUE(F.HandleWasNull && F.ProtocolGuidGiven && F.ListEnded) << "install arguments";
    // The block offered for installation must be the one that was zeroed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(F.Interface), InterfaceBlock);
  }
}

// ---- Device records.

// A device record and its ancestors, poison-filled except the fields the driver reads.
struct RecordTree {
  // Sized once by the constructor and not grown later, since the Parent pointers point into this
  // vector.
  std::vector<PCI_DEVICE_RECORD> Records;  // the device first, then its Parent, ..., the top last

  RecordTree(PciIds Device, const std::vector<PciIds> &Ancestors, const ResourceTypes &Types)
      : Records(1 + Ancestors.size()) {
    for (size_t i = 0; i < Records.size(); ++i) {
      PCI_DEVICE_RECORD &Record = Records[i];
      // Fills padding and unused fields as well, so that the byte comparison covers the whole
      // record.
      std::memset(&Record, kRecordPoison, sizeof Record);
      const PciIds Ids = i == 0 ? Device : Ancestors[i - 1];
      Record.VendorId = Ids.VendorId;
      Record.DeviceId = Ids.DeviceId;
      // The last record is the top and has no parent. With no ancestors that is the device itself.
      Record.Parent = i + 1 < Records.size() ? &Records[i + 1] : nullptr;
    }
    SetTypes(Records[0], Types);
  }
  // A copy's Parent pointers would still lead into the source's records. Declaring this also
  // leaves the type without an implicit move.
  RecordTree(const RecordTree &) = delete;

  PCI_DEVICE_RECORD *Device() { return &Records[0]; }

  static void SetTypes(PCI_DEVICE_RECORD &Record, const ResourceTypes &Types) {
    for (size_t i = 0; i < Types.size(); ++i) Record.Resources[i].ResourceType = Types[i];
  }
  std::vector<std::string> Bytes() const {
    std::vector<std::string> All;
    for (const PCI_DEVICE_RECORD &Record : Records) All.push_back(Hex(&Record, sizeof Record));
    return All;
  }
  // The bytes every record must hold once the device's type codes are Types.
  std::vector<std::string> BytesWithTypes(const ResourceTypes &Types) const {
    // Works on a copy of the device, so the tree itself keeps its codes. The copy holds the same
    // Parent value, so its bytes differ from the original's in the type codes alone.
    PCI_DEVICE_RECORD Device = Records[0];
    SetTypes(Device, Types);
    std::vector<std::string> All = Bytes();
    All[0] = Hex(&Device, sizeof Device);
    return All;
  }
};

std::string TypesText(const PCI_DEVICE_RECORD &Record) {
  std::string Text;
  for (const PCI_RESOURCE_DESCRIPTOR &Resource : Record.Resources) Text += std::to_string(Resource.ResourceType) + " ";
  return Text;
}

// Goes through a record so that the expected codes are printed by the same loop as the actual
// ones.
std::string TypesText(const ResourceTypes &Types) {
  PCI_DEVICE_RECORD Record{};
  RecordTree::SetTypes(Record, Types);
  return TypesText(Record);
}

// Whether HookOperation8 rewrites codes below an 8086:1901 bridge: ResourceTypeAdjustEnabled, as the
// caller sees it.
bool AdjustsTypes(PCI_DEVICE_HOOK_PROTOCOL *Protocol) {
  // The bridge sits just below the top, where it is tested, so code 6 becomes 4 when the
  // adjustment is on and stays 6 when it is off.
  RecordTree Tree({0x10DE, 0x1234}, {{0x8086, 0x1901}, {0, 0}}, {6, 6, 6, 6, 6, 6, 6});
  Protocol->HookOperation8(Tree.Device());
  return Tree.Device()->Resources[0].ResourceType == 4;
}

// The variable buffer is freed before the interface is requested, so the two blocks are not held
// together.
const std::vector<std::string> kBoot = {"AllocatePool", "GetVariable", "FreePool",
                                        "AllocatePool", "SetMem",      "InstallMultipleProtocolInterfaces"};
// Without a buffer there is nothing to read into or to free, so GetVariable and the first FreePool
// drop out and start-up goes on.
const std::vector<std::string> kBootWithoutVariableBuffer = {"AllocatePool", "AllocatePool", "SetMem",
                                                             "InstallMultipleProtocolInterfaces"};
const std::vector<std::string> kBootWithoutInterface = {"AllocatePool", "GetVariable", "FreePool", "AllocatePool"};
// The closing FreePool gives back the interface that was refused.
const std::vector<std::string> kBootRefused = {"AllocatePool", "GetVariable", "FreePool",
                                               "AllocatePool", "SetMem",      "InstallMultipleProtocolInterfaces",
                                               "FreePool"};

}  // namespace

// No variable at all, unlike SetupOf(0, 0, 0), which stores one that is present but empty.
SetupVariable NoSetup() { return {}; }

// A byte that lies beyond Size is dropped: at 3295 bytes the last index is 3294, so Byte3295 has
// no effect, while at 3252 bytes Byte3251 is the last one stored.
SetupVariable SetupOf(size_t Size, uint8_t Byte3295, uint8_t Byte3251) {
  SetupVariable Setup{true, std::vector<uint8_t>(Size, kSetupFiller)};
  if (Size > 3295) Setup.Data[3295] = Byte3295;
  if (Size > 3251) Setup.Data[3251] = Byte3251;
  return Setup;
}

// The columns after the name are the variable, the fault and its status, then the expected status,
// adjustment and calls. The adjustment is expected off when at least 3296 bytes were read and byte
// 3295 is 0 or byte 3251 is 1. It is on for other values, and also when the variable is missing,
// too short, larger than the buffer or cannot be read for lack of pool.
const std::vector<StartupCase> &StartupCases() {
  constexpr EFI_STATUS Ok = EFI_SUCCESS;
  static const std::vector<StartupCase> Cases = {
      {"no Setup variable", NoSetup(), Fault::None, 0, Ok, true, kBoot},
      {"3295 is 0 and 3251 is 0", SetupOf(3349, 0, 0), Fault::None, 0, Ok, false, kBoot},
      {"3295 is 0 and 3251 is 1", SetupOf(3349, 0, 1), Fault::None, 0, Ok, false, kBoot},
      {"3295 is 7 and 3251 is 1", SetupOf(3349, 7, 1), Fault::None, 0, Ok, false, kBoot},
      {"3295 is 1 and 3251 is 0", SetupOf(3349, 1, 0), Fault::None, 0, Ok, true, kBoot},
      {"3295 is 1 and 3251 is 2", SetupOf(3349, 1, 2), Fault::None, 0, Ok, true, kBoot},
      {"3295 is 255 and 3251 is 255", SetupOf(3349, 255, 255), Fault::None, 0, Ok, true, kBoot},
      {"exactly 3296 bytes, 3295 is 0", SetupOf(3296, 0, 0), Fault::None, 0, Ok, false, kBoot},
      {"exactly 3296 bytes, 3251 is 1", SetupOf(3296, 1, 1), Fault::None, 0, Ok, false, kBoot},
      {"exactly 3296 bytes, 3295 is 1 and 3251 is 0", SetupOf(3296, 1, 0), Fault::None, 0, Ok, true, kBoot},
      // Too short for byte 3295: the bytes read decide nothing, whatever the unwritten rest of the buffer holds.
      {"3295 bytes with 3251 at 1", SetupOf(3295, 0, 1), Fault::None, 0, Ok, true, kBoot},
      {"3252 bytes with 3251 at 1", SetupOf(3252, 0, 1), Fault::None, 0, Ok, true, kBoot},
      {"3251 bytes", SetupOf(3251, 0, 0), Fault::None, 0, Ok, true, kBoot},
      {"empty Setup", SetupOf(0, 0, 0), Fault::None, 0, Ok, true, kBoot},
      {"3350 bytes: too small a buffer", SetupOf(3350, 0, 1), Fault::None, 0, Ok, true, kBoot},
      {"a warning from GetVariable counts as success", SetupOf(3349, 0, 0), Fault::GetVariableWarning,
       EFI_WARN_STALE_DATA, Ok, false, kBoot},
      {"no pool for the variable", SetupOf(3349, 0, 0), Fault::VariableBufferAllocation, 0, Ok, true,
       kBootWithoutVariableBuffer},
      {"no pool for the interface", SetupOf(3349, 0, 0), Fault::InterfaceAllocation, 0, EFI_OUT_OF_RESOURCES, false,
       kBootWithoutInterface},
      {"install refused as a duplicate", NoSetup(), Fault::InstallRefused, EFI_INVALID_PARAMETER, EFI_INVALID_PARAMETER,
       true, kBootRefused},
      {"install out of resources", NoSetup(), Fault::InstallRefused, EFI_OUT_OF_RESOURCES, EFI_OUT_OF_RESOURCES, true,
       kBootRefused},
  };
  return Cases;
}

// Returns 1 when the boot was meant to succeed and left the protocol installed, otherwise 0.
// Mismatches are reported without stopping, so the later checks still run.
uint64_t RunStartupCase(EFI_IMAGE_ENTRY_POINT Entry, const StartupCase &Case) {
  SCOPED_TRACE(Case.Name);
  StoreSetup(Case.Setup);
  // Both counts are taken after Setup is stored, so whatever the host keeps for the variable is
  // not charged to the driver.
  const uint64_t BlocksBefore = host::Pool().LiveBlocks;
  const size_t HandlesBefore = host::HandleCount();
  // Also after StoreSetup, so that the log begins with the driver's first call.
  host::ClearCalls();

  EXPECT_EQ(Entry(ImageHandle(), FirmwareWith(Case.Injected, Case.FaultStatus)), Case.ExpectedStatus);
  // Disarms an allocation fault the driver did not reach, which would otherwise strike a later
  // request.
  host::FailAllocation(0);
  // The log is checked before the lookup and the dispatch below, which could add calls to it.
  EXPECT_EQ(CallsOfBoot(Case.Injected), Case.ExpectedCalls);
  ExpectStartupArguments(Case);

  PCI_DEVICE_HOOK_PROTOCOL *Protocol = LocateHookProtocol();
  // A failed start-up must leave no trace. The case's expected adjustment is not looked at here,
  // as there is no protocol to ask.
  if (EFI_ERROR(Case.ExpectedStatus)) {
    EXPECT_EQ(Protocol, nullptr);
    EXPECT_EQ(host::HandleCount(), HandlesBefore);
    EXPECT_EQ(host::Pool().LiveBlocks, BlocksBefore) << "nothing installed, nothing kept";
    return 0;
  }
  if (Protocol == nullptr) {
    ADD_FAILURE() << "protocol not installed";
    return 0;
  }
  EXPECT_EQ(host::HandleCount(), HandlesBefore + 1);
  // Together with the handle count this shows that the protocol sits on the one new handle and not
  // on the image's.
  for (const host::InstalledProtocol &Installed : host::Protocols()) {
    if (SameGuid(Installed.Protocol, kHookProtocolGuid)) {
      EXPECT_NE(Installed.Handle, ImageHandle());
    }
  }
  // The interface pointer must be the start of a live pool block of exactly the protocol's size.
  EXPECT_EQ(host::BlockSize(Protocol), kInterfaceSize);
  EXPECT_EQ(host::Pool().LiveBlocks, BlocksBefore + 1) << "only the interface stays";
  // Judged by what a dispatch does to a record, as the setting itself is not visible from outside.
  EXPECT_EQ(AdjustsTypes(Protocol), Case.ExpectedAdjustEnabled);
  return 1;
}

// The ancestor that is tested is the one just below the top, or the parent when the parent is
// itself the top. With {Bridge, {1, 1}, Top} that is {1, 1}, so nothing changes; with {{1, 1}, {2,
// 2}, {3, 3}, Bridge, Top} it is the bridge, and codes 6 and 7 become 4 and 5. Codes are compared
// whole: 0x106 stays although its low byte is 6.
const std::vector<AdjustCase> &AdjustCases() {
  constexpr PciIds Device = {0x10DE, 0x1234};
  constexpr PciIds Bridge = {0x8086, 0x1901};
  constexpr PciIds Top = {0, 0};
  constexpr ResourceTypes Before = {6, 7, 3, 6, 0, 5, 7};
  constexpr ResourceTypes After = {4, 5, 3, 4, 0, 5, 5};
  static const std::vector<AdjustCase> Cases = {
      {"parent below the top is the bridge", true, Device, {Bridge, Top}, Before, After},
      {"switched off by Setup", false, Device, {Bridge, Top}, Before, Before},
      {"parent is the top", true, Device, {Bridge}, Before, After},
      {"grandparent below the top", true, Device, {{0x1111, 0x2222}, Bridge, Top}, Before, After},
      {"five ancestors", true, Device, {{1, 1}, {2, 2}, {3, 3}, Bridge, Top}, Before, After},
      {"bridge two below the top is not tested", true, Device, {Bridge, {1, 1}, Top}, Before, Before},
      {"the top is not tested below it", true, Device, {{1, 1}, Bridge}, Before, Before},
      {"no parent, even for the bridge's own ids", true, Bridge, {}, Before, Before},
      {"the device's own ids play no part", true, Bridge, {{0x8086, 0x1902}, Top}, Before, Before},
      {"vendor 8086 with another device", true, Device, {{0x8086, 0x1902}, Top}, Before, Before},
      {"device 1901 with another vendor", true, Device, {{0x8087, 0x1901}, Top}, Before, Before},
      {"identifiers swapped", true, Device, {{0x1901, 0x8086}, Top}, Before, Before},
      {"whole 32-bit codes",
       true,
       Device,
       {Bridge},
       {4, 5, 0x106, 0x10007, 0x06000000, 0xFFFFFFFF, 7},
       {4, 5, 0x106, 0x10007, 0x06000000, 0xFFFFFFFF, 5}},
  };
  return Cases;
}

// Boots without faults and returns the protocol, or NULL after reporting the failure, so callers
// must test the result. The adjustment is switched off by a full-size Setup whose byte 3295 is 0,
// and on by storing no Setup.
PCI_DEVICE_HOOK_PROTOCOL *BootForDispatch(EFI_IMAGE_ENTRY_POINT Entry, bool AdjustEnabled) {
  StoreSetup(AdjustEnabled ? NoSetup() : SetupOf(kSetupBufferSize, 0, 0));
  EXPECT_EQ(Entry(ImageHandle(), host::SystemTable()), EFI_SUCCESS);
  PCI_DEVICE_HOOK_PROTOCOL *Protocol = LocateHookProtocol();
  EXPECT_NE(Protocol, nullptr);
  return Protocol;
}

uint64_t RunAdjustCase(EFI_IMAGE_ENTRY_POINT Entry, const AdjustCase &Case) {
  SCOPED_TRACE(Case.Name);
  PCI_DEVICE_HOOK_PROTOCOL *Protocol = BootForDispatch(Entry, Case.AdjustEnabled);
  if (Protocol == nullptr) return 0;
  RecordTree Tree(Case.Device, Case.Ancestors, Case.Before);
  // Taken before the first call, so it combines the untouched records with the expected codes.
  const std::vector<std::string> Expected = Tree.BytesWithTypes(Case.After);
  // The second call must change nothing more: the new codes 4 and 5 are not themselves rewritten.
  for (int Call = 1; Call <= 2; ++Call) {
    SCOPED_TRACE(Call == 1 ? "first call" : "second call");
    // The operation reports EFI_UNSUPPORTED even when it has rewritten codes, so the status tells
    // nothing about the adjustment.
    EXPECT_EQ(Protocol->HookOperation8(Tree.Device()), EFI_UNSUPPORTED);
    // Gives a readable message when the codes differ; the byte comparison after it catches a write
    // anywhere else, the ancestors included.
    EXPECT_EQ(TypesText(*Tree.Device()), TypesText(Case.After));
    EXPECT_EQ(Tree.Bytes(), Expected);
  }
  return 1;
}

// Checks that operations 0 to 7 report EFI_UNSUPPORTED and leave the records alone. The adjustment
// is on and the parent is the bridge, so a rewrite made by the wrong operation would show.
uint64_t RunEmptyListsCase(EFI_IMAGE_ENTRY_POINT Entry) {
  PCI_DEVICE_HOOK_PROTOCOL *Protocol = BootForDispatch(Entry, true);
  if (Protocol == nullptr) return 0;
  RecordTree Tree({0x8086, 0x1901}, {{0x8086, 0x1901}, {0, 0}}, {6, 7, 6, 7, 6, 7, 6});
  const std::vector<std::string> Untouched = Tree.Bytes();
  const std::vector<std::string> Adjusted = Tree.BytesWithTypes({4, 5, 4, 5, 4, 5, 4});
  PCI_DEVICE_RECORD *Record = Tree.Device();
  const UINT64 Value = 0xFEDCBA9876543210;
  // The order matches the operation numbers, since the index names the operation in a failure
  // message.
  const EFI_STATUS Statuses[] = {
      Protocol->HookOperation0(Record),
      Protocol->HookOperation1(Record),
      Protocol->HookOperation2(Record),
      Protocol->HookOperation3(Record, Value, ~Value, 0xFF),
      Protocol->HookOperation4(Record, Value),
      Protocol->HookOperation5(Record, Value, 0xFF),
      Protocol->HookOperation6(Record, Value, ~Value),
      Protocol->HookOperation7(reinterpret_cast<uintptr_t>(Record), Value, ~Value),
  };
  for (size_t Slot = 0; Slot < sizeof Statuses / sizeof Statuses[0]; ++Slot)
    EXPECT_EQ(Statuses[Slot], EFI_UNSUPPORTED) << "HookOperation" << Slot;
  EXPECT_EQ(Tree.Bytes(), Untouched) << "only HookOperation8 writes the record";
  // Shows that these records could be adjusted, which gives the untouched result above its
  // meaning: 6 7 6 7 6 7 6 becomes 4 5 4 5 4 5 4.
  EXPECT_EQ(Protocol->HookOperation8(Record), EFI_UNSUPPORTED);
  EXPECT_EQ(Tree.Bytes(), Adjusted);
  return 1;
}

PCI_DEVICE_HOOK_PROTOCOL *LocateHookProtocol() {
  // LocateProtocol takes a pointer to a non-const GUID, so it gets a local copy of the constant.
  EFI_GUID Guid = kHookProtocolGuid;
  VOID *Interface = nullptr;
  if (EFI_ERROR(host::BootServices()->LocateProtocol(&Guid, nullptr, &Interface))) return nullptr;
  return static_cast<PCI_DEVICE_HOOK_PROTOCOL *>(Interface);
}

// GoogleTest finds PrintTo by argument-dependent lookup, so these belong in the namespace of the
// case types.
void PrintTo(const StartupCase &Case, std::ostream *Out) { *Out << Case.Name; }
void PrintTo(const AdjustCase &Case, std::ostream *Out) { *Out << Case.Name; }

// GoogleTest accepts letters, digits and underscores in a parameter name, so "empty Setup" becomes
// "empty_Setup". Case names must still differ after this mapping, because duplicate test names are
// refused.
std::string TestName(const char *CaseName) {
  std::string Name;
  // The cast matters because isalnum is undefined for negative values, which a signed char can
  // hold.
  for (const char *c = CaseName; *c != 0; ++c) Name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return Name;
}

}  // namespace driver_cases
