// The two builds of the text library a test can drive: the host build's tables, and the tables that
// PciDeviceHook.efi exports, with the image loaded and booted in the host firmware. Case tables are
// written once and run against both (INSTANTIATE_TEST_SUITE_P over AllLibraries).
#ifndef PCIHOOK_TESTS_TEXT_LIBRARIES_H
#define PCIHOOK_TESTS_TEXT_LIBRARIES_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "Convert.h"
#include "DevicePathTables.h"
#include "DevicePathText.h"
#include "FirmwareTest.h"
#include "HostFirmware.h"
#ifdef PCIHOOK_IMAGE_PATH
#include "ImageLoader.h"
#endif

enum class TextLibrary { Host, Image };

inline std::string NameOf(TextLibrary Library) { return Library == TextLibrary::Host ? "Host" : "Image"; }

inline void PrintTo(TextLibrary Library, std::ostream *Out) { *Out << NameOf(Library); }

inline std::string LibraryName(const ::testing::TestParamInfo<TextLibrary> &Info) { return NameOf(Info.param); }

// "Host_3": the library and the case's index, for suites over (library, case) pairs.
template <typename Case>
std::string LibraryAndIndex(const ::testing::TestParamInfo<std::tuple<TextLibrary, Case>> &Info) {
  return NameOf(std::get<0>(Info.param)) + "_" + std::to_string(Info.index);
}

#ifdef PCIHOOK_IMAGE_PATH
// Loaded and booted once per process. The entry point binds the image's pool to the host firmware, whose
// service tables outlive every Reset(); what the entry itself allocates is dropped by the next Reset().
inline const host::LoadedImage &BootedImage() {
  static host::LoadedImage Image = [] {
    host::LoadedImage Loaded;
    const host::ImageError Error = host::LoadImageFile(PCIHOOK_IMAGE_PATH, Loaded);
    if (Error) ADD_FAILURE() << host::Describe(Error);
    if (Loaded.Entry != nullptr) Loaded.Entry(reinterpret_cast<EFI_HANDLE>(0x1000), host::SystemTable());
    host::Reset();
    return Loaded;
  }();
  return Image;
}
#define PCIHOOK_LIBRARIES ::testing::Values(TextLibrary::Host, TextLibrary::Image)
#else
#define PCIHOOK_LIBRARIES ::testing::Values(TextLibrary::Host)
#endif

inline DEVICE_PATH_TABLES TablesOf(TextLibrary Library) {
#ifdef PCIHOOK_IMAGE_PATH
  if (Library == TextLibrary::Image) return convert::ImageTables(BootedImage());
#endif
  (void)Library;
  return convert::HostTables();
}

// A case's text for test names and messages; very long texts are cut.
inline std::string Shown(const std::u16string &Text) {
  constexpr size_t Limit = 60;
  std::string Utf8Text;
  for (const char16_t c : Text.substr(0, Limit)) Utf8Text += c < 0x80 ? static_cast<char>(c) : '?';
  return Text.size() > Limit ? Utf8Text + "...(" + std::to_string(Text.size()) + " units)" : Utf8Text;
}

// A FirmwareTest over one of the libraries; Tables is ready in the test body.
class LibraryTest : public FirmwareTest, public ::testing::WithParamInterface<TextLibrary> {
 protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Tables = TablesOf(GetParam());
    ASSERT_NE(Tables.Readers, nullptr);
    ASSERT_NE(Tables.Writers, nullptr);
    ASSERT_NE(Tables.Lengths, nullptr);
  }
  DEVICE_PATH_TABLES Tables{};
};

#endif
