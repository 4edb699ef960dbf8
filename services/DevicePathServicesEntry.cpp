// Entry point of DevicePathServices.efi: publishes the device-path protocols the platform lacks.
#include "DevicePathProtocols.h"
#include "PoolServices.h"

namespace {

// Static: firmware keeps the GUID pointers it is given, and the services take non-const pointers.
EFI_GUID ToTextGuid = EFI_DEVICE_PATH_TO_TEXT_PROTOCOL_GUID;
EFI_GUID FromTextGuid = EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL_GUID;
EFI_GUID UtilitiesGuid = EFI_DEVICE_PATH_UTILITIES_PROTOCOL_GUID;

struct Service {
  EFI_GUID *Guid;
  VOID *Interface;
};

}  // namespace

extern "C" EFI_STATUS EFIAPI DevicePathServicesEntry(EFI_HANDLE /*ImageHandle*/, EFI_SYSTEM_TABLE *SystemTable) {
  // Only the boot services are kept: the pool helpers and the calls below use them.
  DriverBootServices = SystemTable->BootServices;

  const Service All[] = {
      {&ToTextGuid, &DevicePathToTextInterface},
      {&FromTextGuid, &DevicePathFromTextInterface},
      {&UtilitiesGuid, &DevicePathUtilitiesInterface},
  };
  // The first entry left empty ends the argument list, so one call installs however many are missing.
  Service Missing[4] = {};
  UINTN Count = 0;
  for (const Service &Candidate : All) {
    VOID *Present = nullptr;
    if (EFI_ERROR(DriverBootServices->LocateProtocol(Candidate.Guid, nullptr, &Present))) Missing[Count++] = Candidate;
  }
  if (Count == 0) return EFI_ALREADY_STARTED;

  // The interfaces live in the image's data, so a refused install leaves nothing to release.
  EFI_HANDLE Handle = nullptr;
  return DriverBootServices->InstallMultipleProtocolInterfaces(&Handle, Missing[0].Guid, Missing[0].Interface,
                                                               Missing[1].Guid, Missing[1].Interface, Missing[2].Guid,
                                                               Missing[2].Interface, static_cast<VOID *>(nullptr));
}
