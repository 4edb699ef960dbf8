// Image entry point: keeps the firmware tables, reads the platform policy from "Setup" and installs
// PCI_DEVICE_HOOK_PROTOCOL on a new handle.
#include "FirmwareServices.h"
#include "Guids.h"
#include "PciDeviceHook.h"

namespace {

// The "Setup" layout as this driver sees it: read into 3349 bytes, two bytes of which decide the policy.
constexpr UINTN kSetupBufferSize = 3349;
constexpr UINTN kAdjustDisableOffset = 3251;  // 1 switches the adjustment off
constexpr UINTN kAdjustEnableOffset = 3295;   // 0 switches the adjustment off
constexpr UINTN kSetupBytesNeeded = kAdjustEnableOffset + 1;
static_assert(kAdjustDisableOffset < kSetupBytesNeeded && kSetupBytesNeeded <= kSetupBufferSize,
              "both policy bytes lie inside the buffer");

// Static: firmware may keep the GUID pointer it is given, and the services take non-const pointers.
EFI_GUID SetupVariableGuid = SETUP_VARIABLE_GUID;
EFI_GUID HookProtocolGuid = PCI_DEVICE_HOOK_PROTOCOL_GUID;
CHAR16 SetupVariableName[] = u"Setup";

// A variable too short to hold both bytes leaves the rest of the buffer unwritten, so it decides nothing.
BOOLEAN AdjustEnabledBySetup(const UINT8 *Data, UINTN Size) {
  if (Size < kSetupBytesNeeded) return TRUE;
  return Data[kAdjustEnableOffset] != 0 && Data[kAdjustDisableOffset] != 1;
}

BOOLEAN ReadAdjustPolicy() {
  VOID *Buffer = nullptr;
  if (EFI_ERROR(DriverBootServices->AllocatePool(EfiBootServicesData, kSetupBufferSize, &Buffer))) return TRUE;
  UINTN Size = kSetupBufferSize;
  const EFI_STATUS Status =
      DriverRuntimeServices->GetVariable(SetupVariableName, &SetupVariableGuid, nullptr, &Size, Buffer);
  const BOOLEAN Enabled = EFI_ERROR(Status) ? TRUE : AdjustEnabledBySetup(static_cast<const UINT8 *>(Buffer), Size);
  DriverBootServices->FreePool(Buffer);
  return Enabled;
}

EFI_STATUS InstallHookProtocol() {
  VOID *Block = nullptr;
  if (EFI_ERROR(DriverBootServices->AllocatePool(EfiBootServicesData, sizeof(PCI_DEVICE_HOOK_PROTOCOL), &Block)))
    return EFI_OUT_OF_RESOURCES;
  DriverBootServices->SetMem(Block, sizeof(PCI_DEVICE_HOOK_PROTOCOL), 0);
  auto *Protocol = static_cast<PCI_DEVICE_HOOK_PROTOCOL *>(Block);
  Protocol->HookOperation0 = HookOperation0;
  Protocol->HookOperation1 = HookOperation1;
  Protocol->HookOperation2 = HookOperation2;
  Protocol->HookOperation3 = HookOperation3;
  Protocol->HookOperation4 = HookOperation4;
  Protocol->HookOperation5 = HookOperation5;
  Protocol->HookOperation6 = HookOperation6;
  Protocol->HookOperation7 = HookOperation7;
  Protocol->HookOperation8 = HookOperation8;

  EFI_HANDLE Handle = nullptr;
  const EFI_STATUS Status = DriverBootServices->InstallMultipleProtocolInterfaces(&Handle, &HookProtocolGuid, Block,
                                                                                  static_cast<VOID *>(nullptr));
  // Nothing else would ever release a block the firmware refused.
  if (EFI_ERROR(Status)) DriverBootServices->FreePool(Block);
  return Status;
}

}  // namespace

extern "C" EFI_STATUS EFIAPI PciDeviceHookEntry(EFI_HANDLE /*ImageHandle*/, EFI_SYSTEM_TABLE *SystemTable) {
  DriverSystemTable = SystemTable;
  DriverBootServices = SystemTable->BootServices;
  DriverRuntimeServices = SystemTable->RuntimeServices;
  ResourceTypeAdjustEnabled = ReadAdjustPolicy();
  return InstallHookProtocol();
}
