// The device-path protocols under test, as a caller finds them: the entry point is run in the host firmware
// and the three interfaces are looked up by GUID. Two builds: DevicePathServices.efi loaded through the
// image loader, and the host build of the same sources (where the sanitizers watch every read).
#ifndef PCIHOOK_TESTS_SERVICE_INTERFACES_H
#define PCIHOOK_TESTS_SERVICE_INTERFACES_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "Convert.h"
#include "DevicePathProtocols.h"
#include "FirmwareTest.h"
#include "HexText.h"
#include "HostFirmware.h"
#ifdef PCIHOOK_SERVICES_IMAGE_PATH
#include "ImageLoader.h"
#endif

enum class ServicesBuild { Host, Image };

inline std::string NameOf(ServicesBuild Build) { return Build == ServicesBuild::Host ? "Host" : "Image"; }
inline void PrintTo(ServicesBuild Build, std::ostream *Out) { *Out << NameOf(Build); }
inline std::string BuildName(const ::testing::TestParamInfo<ServicesBuild> &Info) { return NameOf(Info.param); }

template <typename Case>
std::string BuildAndIndex(const ::testing::TestParamInfo<std::tuple<ServicesBuild, Case>> &Info) {
  return NameOf(std::get<0>(Info.param)) + "_" + std::to_string(Info.index);
}

struct ServiceInterfaces {
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText = nullptr;
  EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL *FromText = nullptr;
  EFI_DEVICE_PATH_UTILITIES_PROTOCOL *Utilities = nullptr;
};

inline EFI_GUID ToTextGuid = EFI_DEVICE_PATH_TO_TEXT_PROTOCOL_GUID;
inline EFI_GUID FromTextGuid = EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL_GUID;
inline EFI_GUID UtilitiesGuid = EFI_DEVICE_PATH_UTILITIES_PROTOCOL_GUID;

// The interface the protocol database holds for Guid, or NULL.
template <typename Interface>
Interface *Located(EFI_GUID &Guid) {
  VOID *Found = nullptr;
  if (EFI_ERROR(host::BootServices()->LocateProtocol(&Guid, nullptr, &Found))) return nullptr;
  return static_cast<Interface *>(Found);
}

// Runs Entry on a fresh firmware and finds the three interfaces. The interfaces live in the image's data and
// its pool is bound to the host firmware's tables, which outlive every Reset().
inline ServiceInterfaces Boot(EFI_IMAGE_ENTRY_POINT Entry) {
  host::Reset();
  ServiceInterfaces Found;
  if (Entry == nullptr) {
    ADD_FAILURE() << "no entry point";
    return Found;
  }
  EXPECT_EQ(Entry(reinterpret_cast<EFI_HANDLE>(0x1000), host::SystemTable()), EFI_SUCCESS);
  Found.ToText = Located<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>(ToTextGuid);
  Found.FromText = Located<EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL>(FromTextGuid);
  Found.Utilities = Located<EFI_DEVICE_PATH_UTILITIES_PROTOCOL>(UtilitiesGuid);
  host::Reset();
  return Found;
}

#ifdef PCIHOOK_SERVICES_IMAGE_PATH
// Loaded once a process and never unloaded: the interfaces point into it.
inline const host::LoadedImage &ServicesImage() {
  static const host::LoadedImage Image = [] {
    host::LoadedImage Loaded;
    const host::ImageError Error = host::LoadImageFile(PCIHOOK_SERVICES_IMAGE_PATH, Loaded);
    if (Error) ADD_FAILURE() << host::Describe(Error);
    return Loaded;
  }();
  return Image;
}
#define PCIHOOK_SERVICES_BUILDS ::testing::Values(ServicesBuild::Host, ServicesBuild::Image)
#else
#define PCIHOOK_SERVICES_BUILDS ::testing::Values(ServicesBuild::Host)
#endif

inline const ServiceInterfaces &InterfacesOf(ServicesBuild Build) {
#ifdef PCIHOOK_SERVICES_IMAGE_PATH
  if (Build == ServicesBuild::Image) {
    static const ServiceInterfaces Image = Boot(ServicesImage().Entry);
    return Image;
  }
#endif
  (void)Build;
  static const ServiceInterfaces Host = Boot(DevicePathServicesEntry);
  return Host;
}

// A FirmwareTest over one build's interfaces, all three found.
template <typename Param>
class ServicesTestOf : public FirmwareTest, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    const ServiceInterfaces &Found = InterfacesOf(BuildOf(this->GetParam()));
    ToText = Found.ToText;
    FromText = Found.FromText;
    Utilities = Found.Utilities;
    ASSERT_NE(ToText, nullptr);
    ASSERT_NE(FromText, nullptr);
    ASSERT_NE(Utilities, nullptr);
  }
  static ServicesBuild BuildOf(ServicesBuild Build) { return Build; }
  template <typename Case>
  static ServicesBuild BuildOf(const std::tuple<ServicesBuild, Case> &Both) {
    return std::get<0>(Both);
  }
  void Free(void *Block) { host::BootServices()->FreePool(Block); }

  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText = nullptr;
  EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL *FromText = nullptr;
  EFI_DEVICE_PATH_UTILITIES_PROTOCOL *Utilities = nullptr;
};

using ServicesTest = ServicesTestOf<ServicesBuild>;

inline const EFI_DEVICE_PATH_PROTOCOL *AsPath(const std::vector<uint8_t> &Bytes) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes.data());
}

using convert::NodeLength;

// Hex of a returned path up to and including its end node, found by walking it (the test's inputs are
// well formed, so the walk ends); "NULL" for no path.
inline std::string PathHex(const EFI_DEVICE_PATH_PROTOCOL *Path) {
  if (Path == nullptr) return "NULL";
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Path);
  size_t Size = 0;
  for (;;) {
    const size_t Length = NodeLength(Bytes + Size);
    if (Length < 4) return Hex(Bytes, Size + 4) + "<Length below 4>";
    Size += Length;
    if (Bytes[Size - Length] == 0x7F && Bytes[Size - Length + 1] == 0xFF) return Hex(Bytes, Size);
  }
}

// Text of a returned text, then frees it; "NULL" for no text.
inline std::string TakeText(CHAR16 *Text) {
  if (Text == nullptr) return "NULL";
  std::string Copy = Utf8(Text);
  host::BootServices()->FreePool(Text);
  return Copy;
}

// Hex of a returned path, then frees it.
inline std::string TakePath(EFI_DEVICE_PATH_PROTOCOL *Path) {
  std::string Copy = PathHex(Path);
  if (Path != nullptr) host::BootServices()->FreePool(Path);
  return Copy;
}

#endif
