// Both images signed with scripts/sign.sh (a throwaway key, SignWithThrowawayKey.sh) and booted through the
// host loader: the certificate table that signing appends lies in the file past every section and is not
// mapped, the loader's checks pass, and the signed images start and answer as the unsigned ones do.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "DevicePathProtocols.h"
#include "DriverCases.h"
#include "FirmwareTest.h"
#include "Guids.h"
#include "ImageFile.h"
#include "ImageLoader.h"

namespace {

#ifdef PCIHOOK_SIGNED_IMAGE_PATH

// Returns the whole file as bytes. A file that cannot be opened gives an empty buffer rather than
// an error, so callers check the size before they read any header.
ImageBytes ReadFile(const char *Path) {
  std::ifstream In(Path, std::ios::binary);
  return ImageBytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

class SignedImageTest : public FirmwareTest {
 protected:
  void TearDown() override {
    FirmwareTest::TearDown();  // empties the protocol database before the code it points at goes away
    host::UnloadImage(Image);
  }
  // Each test body fills this with LoadImageFile. It must stay mapped until TearDown, since
  // protocols installed by the image point into its code.
  host::LoadedImage Image;
};

// The parameter is the path of a signed image. Only the layout test runs on both images; the boot
// tests use the base fixture, because each needs one particular image.
class SignedFileTest : public SignedImageTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(SignedFileTest, CertificateTableLiesPastTheSectionsAndIsNotMapped) {
  const ImageBytes File = ReadFile(GetParam());
  ASSERT_GT(File.size(), 0x400u);
  const ImageLayout L(File);
  // A directory entry is two 32-bit values. For the certificate table, unlike the other
  // directories, the first is a file offset and not a mapped address, so it can be compared with
  // the sections' file ranges directly.
  const uint32_t Table = Get<uint32_t>(File, L.Directory(kCertificateDirectory));
  const uint32_t Size = Get<uint32_t>(File, L.Directory(kCertificateDirectory) + 4);
  ASSERT_GT(Size, 8u) << "no certificate table";
  // Widened to 64 bits so that the sum cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits and
  // pass.
  EXPECT_LE(uint64_t{Table} + Size, File.size());
  // In a section header, offset 20 holds the start of the raw data in the file and offset 16 its
  // size. A section at 0x400 of 0x200 bytes needs a table at 0x600 or later.
  for (unsigned i = 0; i < L.SectionCount; ++i)
    EXPECT_GE(Table, Get<uint32_t>(File, L.Section(i) + 20) + Get<uint32_t>(File, L.Section(i) + 16)) << i;

  const host::ImageError Error = host::LoadImageFile(GetParam(), Image);
  ASSERT_FALSE(Error) << host::Describe(Error);
  // Offset 56 of the optional header is SizeOfImage, so the mapping is as large as the header says
  // and the appended table adds nothing to it.
  EXPECT_EQ(Image.Size, Get<uint32_t>(File, L.Optional + 56));
  // The signature's first bytes (past the 8-byte certificate header) appear nowhere in the mapping.
  const uint8_t *Signature = File.data() + Table + 8;
  EXPECT_EQ(memmem(Image.Base, Image.Size, Signature, 64), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Both, SignedFileTest,
                         ::testing::Values(PCIHOOK_SIGNED_IMAGE_PATH, PCIHOOK_SIGNED_SERVICES_IMAGE_PATH),
                         [](const auto &Info) {
                           // The name follows the index, so it must keep the order of the paths in
                           // Values above.
                           return std::string(Info.index == 0 ? "PciDeviceHook" : "DevicePathServices");
                         });

TEST_F(SignedImageTest, SignedDriverBootsAndAnswersAsTheUnsignedOne) {
  const host::ImageError Error = host::LoadImageFile(PCIHOOK_SIGNED_IMAGE_PATH, Image);
  ASSERT_FALSE(Error) << host::Describe(Error);
#ifdef PCIHOOK_IMAGE_HAS_PLATFORM_HOOK_LISTS
  // With hook lists built in, the boot must yield a protocol and leave one live block; without
  // them, the empty-lists case returns the count to expect.
  PCI_DEVICE_HOOK_PROTOCOL *Protocol = driver_cases::BootForDispatch(Image.Entry, true);
  EXPECT_NE(Protocol, nullptr);
  ExpectLiveBlocks(1);
#else
  ExpectLiveBlocks(driver_cases::RunEmptyListsCase(Image.Entry));
#endif
}

TEST_F(SignedImageTest, SignedServicesBootAndConvert) {
  const host::ImageError Error = host::LoadImageFile(PCIHOOK_SIGNED_SERVICES_IMAGE_PATH, Image);
  ASSERT_FALSE(Error) << host::Describe(Error);
  // The handle is only a nonzero number, with no object behind it. The entry point has to succeed
  // before the two lookups below.
  ASSERT_EQ(Image.Entry(reinterpret_cast<EFI_HANDLE>(0x1000), host::SystemTable()), EFI_SUCCESS);
  EFI_GUID ToTextGuid = EFI_DEVICE_PATH_TO_TEXT_PROTOCOL_GUID, FromTextGuid = EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL_GUID;
  VOID *ToText = nullptr, *FromText = nullptr;
  ASSERT_EQ(host::BootServices()->LocateProtocol(&ToTextGuid, nullptr, &ToText), EFI_SUCCESS);
  ASSERT_EQ(host::BootServices()->LocateProtocol(&FromTextGuid, nullptr, &FromText), EFI_SUCCESS);

  const CHAR16 Text[] = u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)";
  EFI_DEVICE_PATH_PROTOCOL *Path =
      static_cast<EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL *>(FromText)->ConvertTextToDevicePath(Text);
  ASSERT_NE(Path, nullptr);
  CHAR16 *Back = static_cast<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *>(ToText)->ConvertDevicePathToText(Path, FALSE, FALSE);
  ASSERT_NE(Back, nullptr);
  // The comparison is character by character, so Text has to be spelled just as the converter
  // writes it with both flags FALSE.
  EXPECT_EQ(std::u16string(Back), std::u16string(Text));
  host::BootServices()->FreePool(Back);
  host::BootServices()->FreePool(Path);
}

#else

// Compiled when no signed image path is defined. It fails instead of skipping, so a build without
// the signing tools cannot pass unnoticed.
TEST(SignedImages, NeedSbsigntoolAndOpenssl) {
  FAIL() << "sbsign, sbverify or openssl was not found when the build was configured: run scripts/setup.sh";
}

#endif

}  // namespace
