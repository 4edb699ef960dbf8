// boot-report: boots PciDeviceHook.efi (the build's, or the one named on the command line) in the host
// firmware with a sample "Setup" variable and prints what it installed, its policy flag, each operation's
// answer on a small device tree, and the resource type codes before and after HookOperation8.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Guids.h"
#include "HostFirmware.h"
#include "ImageLoader.h"
#include "PciDeviceHook.h"

namespace {

// The driver under test: PciDeviceHook.efi as the build made it, mapped by the image loader. Only this
// function knows where the driver comes from; the rest of the report reads the same for any build of it.
struct Driver {
  std::string Origin;
  EFI_IMAGE_ENTRY_POINT Entry;
  const BOOLEAN *AdjustEnabled;  // the driver's ResourceTypeAdjustEnabled
};

bool LoadDriver(const char *Path, host::LoadedImage &Image, Driver &Target) {
  if (const host::ImageError Error = host::LoadImageFile(Path, Image)) {
    // A file that could not be read is named by the message itself; a refused image by its path.
    if (Error.InFile)
      std::fprintf(stderr, "boot-report: %s: %s\n", Path, host::Describe(Error).c_str());
    else
      std::fprintf(stderr, "boot-report: %s\n", host::Describe(Error).c_str());
    return false;
  }
  const auto *AdjustEnabled = static_cast<const BOOLEAN *>(host::FindExport(Image, "ResourceTypeAdjustEnabled"));
  if (AdjustEnabled == nullptr) {
    std::fprintf(stderr, "boot-report: %s exports no ResourceTypeAdjustEnabled\n", Path);
    return false;
  }
  char Where[96];
  std::snprintf(Where, sizeof Where, " loaded at %p, image base 0x%" PRIX64, static_cast<void *>(Image.Base),
                Image.PreferredBase);
  Target = {std::string(Path) + Where, Image.Entry, AdjustEnabled};
  return true;
}

constexpr EFI_GUID kHookProtocolGuid = PCI_DEVICE_HOOK_PROTOCOL_GUID;
constexpr EFI_GUID kSetupGuid = SETUP_VARIABLE_GUID;
constexpr size_t kSetupSize = 3349;
constexpr uint8_t kSampleByte3251 = 0x00;
constexpr uint8_t kSampleByte3295 = 0x01;  // with 3251 not 1, the adjustment stays on

// The few statuses this report can show; others print as their code alone.
const char *StatusName(EFI_STATUS Status) {
  struct Named {
    EFI_STATUS Status;
    const char *Name;
  };
  static constexpr Named Names[] = {
      {EFI_SUCCESS, "Success"},         {EFI_INVALID_PARAMETER, "Invalid Parameter"},
      {EFI_UNSUPPORTED, "Unsupported"}, {EFI_OUT_OF_RESOURCES, "Out of Resources"},
      {EFI_NOT_FOUND, "Not Found"},     {EFI_ALREADY_STARTED, "Already started"},
  };
  for (const Named &Entry : Names)
    if (Entry.Status == Status) return Entry.Name;
  return "";
}

std::string StatusText(EFI_STATUS Status) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "0x%016" PRIX64 " %s", Status, StatusName(Status));
  return Text;
}

std::string GuidText(const EFI_GUID &Guid) {
  char Text[40];
  std::snprintf(Text, sizeof Text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Guid.Data1, Guid.Data2,
                Guid.Data3, Guid.Data4[0], Guid.Data4[1], Guid.Data4[2], Guid.Data4[3], Guid.Data4[4], Guid.Data4[5],
                Guid.Data4[6], Guid.Data4[7]);
  return Text;
}

std::string TypesText(const PCI_DEVICE_RECORD &Record) {
  std::string Text;
  for (const PCI_RESOURCE_DESCRIPTOR &Resource : Record.Resources) Text += " " + std::to_string(Resource.ResourceType);
  return Text;
}

// Host bridge at the top, the platform's 8086:1901 bridge below it, and a device below that.
struct SampleTree {
  PCI_DEVICE_RECORD Top{}, Bridge{}, Device{};
  SampleTree() {
    Top.VendorId = 0x8086;
    Top.DeviceId = 0x3E30;
    Bridge.VendorId = 0x8086;
    Bridge.DeviceId = 0x1901;
    Bridge.Parent = &Top;
    Device.VendorId = 0x10DE;
    Device.DeviceId = 0x1C82;
    Device.Parent = &Bridge;
    const UINT32 Types[PCI_DEVICE_RESOURCE_COUNT] = {6, 7, 3, 6, 0, 5, 7};
    for (int i = 0; i < PCI_DEVICE_RESOURCE_COUNT; ++i) Device.Resources[i].ResourceType = Types[i];
  }
};

void ReportOperations(const PCI_DEVICE_HOOK_PROTOCOL &Protocol) {
  SampleTree Tree;
  PCI_DEVICE_RECORD *Device = &Tree.Device;
  std::printf("\nSample tree: %04X:%04X (top) > %04X:%04X > %04X:%04X (device)\n", Tree.Top.VendorId, Tree.Top.DeviceId,
              Tree.Bridge.VendorId, Tree.Bridge.DeviceId, Device->VendorId, Device->DeviceId);
  const std::string Before = TypesText(*Device);
  std::printf("Operations on the device:\n");
  const EFI_STATUS Statuses[] = {
      Protocol.HookOperation0(Device),
      Protocol.HookOperation1(Device),
      Protocol.HookOperation2(Device),
      Protocol.HookOperation3(Device, 0x1000, 0x2000, 1),
      Protocol.HookOperation4(Device, 0x1000),
      Protocol.HookOperation5(Device, 0x1000, 1),
      Protocol.HookOperation6(Device, 0x1000, 0x2000),
      Protocol.HookOperation7(0x1000, 0x2000, 0x3000),
      Protocol.HookOperation8(Device),
  };
  for (size_t i = 0; i < sizeof Statuses / sizeof Statuses[0]; ++i)
    std::printf("  HookOperation%zu  %s\n", i, StatusText(Statuses[i]).c_str());
  std::printf("Resource types before HookOperation8:%s\n", Before.c_str());
  std::printf("Resource types after HookOperation8: %s\n", TypesText(*Device).c_str());
}

constexpr char Usage[] =
    "usage: boot-report [--] [PciDeviceHook.efi]\n"
    "       boot-report --version\n"
    "\n"
    "Boots the driver image (by default the one this build made) in the host firmware with a sample Setup\n"
    "variable, and prints what it installed and how its operations answer on a small device tree.\n";

int UsageError(const char *Message) {
  std::fprintf(stderr, "boot-report: %s\n\n%s", Message, Usage);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
#ifdef PCIHOOK_IMAGE_PATH
  const char *Path = PCIHOOK_IMAGE_PATH;
#else
  const char *Path = nullptr;
#endif
  int First = 1;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("boot-report %s\n", PCIHOOK_VERSION);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--") == 0) {
    First = 2;
  } else if (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0') {
    return UsageError((std::string("unknown option ") + argv[1]).c_str());
  }
  if (argc - First > 1) return UsageError("takes at most one image file");
  if (argc - First == 1) Path = argv[First];
  if (Path == nullptr) return UsageError("needs an image file");
  if (*Path == '\0') return UsageError("the image file name is empty");
  host::LoadedImage Image;
  Driver Target;
  if (!LoadDriver(Path, Image, Target)) return 1;
  host::Reset();
  host::RecordCalls(true);  // the report lists the calls of the boot
  std::vector<uint8_t> Setup(kSetupSize, 0);
  Setup[3251] = kSampleByte3251;
  Setup[3295] = kSampleByte3295;
  host::SetVariable(u"Setup", kSetupGuid, 7, Setup);

  std::printf("PciDeviceHook boot report (%s)\n", Target.Origin.c_str());
  std::printf("Setup variable: %zu bytes, byte 3251 = 0x%02X, byte 3295 = 0x%02X\n", Setup.size(), Setup[3251],
              Setup[3295]);
  char ImageHandle = 0;
  const EFI_STATUS Status = Target.Entry(&ImageHandle, host::SystemTable());
  std::printf("Entry point: %s\n", StatusText(Status).c_str());
  std::printf("Firmware calls:");
  for (const std::string &Name : host::CallNames()) std::printf(" %s", Name.c_str());
  std::printf("\n");

  const PCI_DEVICE_HOOK_PROTOCOL *Protocol = nullptr;
  for (const host::InstalledProtocol &Installed : host::Protocols()) {
    if (std::memcmp(&Installed.Protocol, &kHookProtocolGuid, sizeof(EFI_GUID)) != 0) continue;
    Protocol = static_cast<const PCI_DEVICE_HOOK_PROTOCOL *>(Installed.Interface);
    std::printf("Installed: PCI_DEVICE_HOOK_PROTOCOL %s on handle %p, interface %p (%zu bytes)\n",
                GuidText(Installed.Protocol).c_str(), Installed.Handle, Installed.Interface,
                host::BlockSize(Installed.Interface));
  }
  std::printf("ResourceTypeAdjustEnabled: %s\n", *Target.AdjustEnabled ? "TRUE" : "FALSE");
  if (Protocol == nullptr) {
    std::printf("Installed: nothing\n");
    return 1;
  }
  ReportOperations(*Protocol);
  host::Reset();
  host::UnloadImage(Image);
  return EFI_ERROR(Status) ? 1 : 0;
}
