// The image loader on the real PciDeviceHook.efi: a clean load (relocated, protected, exports, entry) and
// a table of damaged copies, each refused by its own check at the offset of the field that is wrong.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "FirmwareTest.h"
#include "Format.h"
#include "ImageFile.h"
#include "ImageLoader.h"

namespace {

// The relocation type sits in the top 4 bits of an entry and the offset within the page in the low
// 12, so kDir64 | 16 is 0xA010.
constexpr uint16_t kDir64 = 10 << 12;

// One mapping of /proc/self/maps.
struct Mapping {
  // End is exclusive: it is the first address after the mapping.
  uintptr_t Start = 0, End = 0;
  std::string Permissions;  // "r-xp"
};

// Collects every mapping that shares at least one byte with Base to Base + Size, so an empty
// result means the whole range is unmapped.
std::vector<Mapping> MappingsOf(const uint8_t *Base, size_t Size) {
  std::vector<Mapping> Found;
  std::ifstream Maps("/proc/self/maps");
  const auto From = reinterpret_cast<uintptr_t>(Base);
  for (std::string Line; std::getline(Maps, Line);) {
    std::istringstream Fields(Line);
    Mapping M;
    char Dash = 0;
    // A maps line begins like "7f00-7f10 r-xp". Reading the hex number stops at the dash, which
    // Dash then takes up.
    Fields >> std::hex >> M.Start >> Dash >> M.End >> M.Permissions;
    // Both ranges are half open, so a mapping that merely touches the range at either end is not
    // counted.
    if (M.Start < From + Size && M.End > From) Found.push_back(M);
  }
  return Found;
}

// One byte lies in at most one mapping. Only the first three letters are kept, which drops the
// private or shared flag.
std::string PermissionsAt(const void *Address) {
  const auto Mappings = MappingsOf(static_cast<const uint8_t *>(Address), 1);
  return Mappings.size() == 1 ? Mappings[0].Permissions.substr(0, 3) : "unmapped";
}

// A base relocation block as the file holds it; BlockSize is written as given, right or wrong.
std::vector<uint8_t> RelocationBlock(uint32_t PageRva, uint32_t BlockSize, const std::vector<uint16_t> &Entries) {
  // The vector is sized from Entries and not from BlockSize, so a test can state a size that
  // disagrees with the bytes present.
  std::vector<uint8_t> Block(8 + 2 * Entries.size());
  bytes::WriteLe<uint32_t>(&Block[0], PageRva);
  bytes::WriteLe<uint32_t>(&Block[4], BlockSize);
  for (size_t i = 0; i < Entries.size(); ++i) bytes::WriteLe<uint16_t>(&Block[8 + 2 * i], Entries[i]);
  return Block;
}

class ImageLoaderTests : public FirmwareTest {
 protected:
  void TearDown() override {
    // This also runs after tests that unloaded the image themselves or never got one loaded, so
    // UnloadImage has to accept an Image whose Base is null.
    host::UnloadImage(Image);
    FirmwareTest::TearDown();
  }
  host::LoadedImage Image;
};

TEST_F(ImageLoaderTests, LoadsTheRealImageRelocatedAndProtected) {
  ASSERT_FALSE(host::LoadImageFile(PCIHOOK_IMAGE_PATH, Image));
  const ImageLayout L(RealImage());
  EXPECT_EQ(Image.PreferredBase, Get<uint64_t>(RealImage(), L.Optional + 24));
  // The image must not land at its preferred base, or the relocation step would have nothing to
  // change and the relocation tests would prove nothing.
  EXPECT_NE(reinterpret_cast<uintptr_t>(Image.Base), Image.PreferredBase);
  EXPECT_EQ(Image.Size, Get<uint32_t>(RealImage(), L.Optional + 56));

  const auto Mappings = MappingsOf(Image.Base, Image.MappedSize);
  ASSERT_FALSE(Mappings.empty());
  // No page may be writable and executable at once, whichever section it belongs to.
  for (const Mapping &M : Mappings)
    EXPECT_FALSE(M.Permissions[1] == 'w' && M.Permissions[2] == 'x') << std::hex << M.Start << " " << M.Permissions;
  EXPECT_EQ(PermissionsAt(Image.Base), "r--");  // headers
  EXPECT_EQ(PermissionsAt(reinterpret_cast<const void *>(Image.Entry)), "r-x");

  // UnloadImage clears Image.Base, so the range is saved first to check that its mappings are
  // really gone.
  const uint8_t *Base = Image.Base;
  const size_t MappedSize = Image.MappedSize;
  host::UnloadImage(Image);
  EXPECT_EQ(Image.Base, nullptr);
  EXPECT_TRUE(MappingsOf(Base, MappedSize).empty());
}

TEST_F(ImageLoaderTests, ResolvesExportsByExactName) {
  ASSERT_FALSE(host::LoadImage(RealImage(), Image));
  auto *Flag = static_cast<BOOLEAN *>(host::FindExport(Image, "ResourceTypeAdjustEnabled"));
  ASSERT_TRUE(host::InImage(Image, Flag));
  EXPECT_EQ(*Flag, TRUE);  // its initial value, before the entry point runs
  EXPECT_EQ(PermissionsAt(Flag), "rw-");
  // A shorter name and a longer one catch a lookup that compares only a prefix.
  for (const char *Missing : {"ResourceTypeAdjust", "ResourceTypeAdjustEnabledX", "", "NoSuchExport"})
    EXPECT_EQ(host::FindExport(Image, Missing), nullptr) << Missing;
  // An image that was never loaded has no exports, so the lookup must answer null instead of
  // reading through its null Base.
  EXPECT_EQ(host::FindExport(host::LoadedImage{}, "ResourceTypeAdjustEnabled"), nullptr);
}

// StatusTextTable is a table of pointers to the image's own strings: every row must have moved with
// the image and still read as the host build's table does.
TEST_F(ImageLoaderTests, RelocatesThePointersTheImageHolds) {
  ASSERT_FALSE(host::LoadImage(RealImage(), Image));
  const auto *Table = static_cast<const CHAR8 *const *>(host::FindExport(Image, "StatusTextTable"));
  ASSERT_TRUE(host::InImage(Image, Table));
  for (unsigned Row = 0; Row < STATUS_TEXT_ROWS; ++Row) {
    // ASSERT, not EXPECT: a pointer that was not relocated must stop the test before EXPECT_STREQ
    // reads through it.
    ASSERT_TRUE(host::InImage(Image, Table[Row])) << "row " << Row;
    EXPECT_STREQ(Table[Row], StatusTextTable[Row]) << "row " << Row;
  }
}

// The real image's own relocations depend on what it holds; these are placed on purpose in an extra section.
TEST_F(ImageLoaderTests, AppliesDir64RelocationsAndSkipsPadding) {
  ImageBytes File = RealImage();
  const uint64_t Preferred = Get<uint64_t>(File, ImageLayout(File).Optional + 24);
  // Two pages: pointers at +0 and +16 of the first, one at +8 of the second, and a value between them.
  std::vector<uint8_t> Data(0x1010, 0);
  // Relocation adds the distance from the preferred to the actual base, so this value must become
  // Base + 0x1000. The same holds for the other two pointers.
  bytes::WriteLe<uint64_t>(&Data[0], Preferred + 0x1000);
  bytes::WriteLe<uint64_t>(&Data[8], 0x1122334455667788);  // no relocation: must stay as it is
  bytes::WriteLe<uint64_t>(&Data[16], Preferred + 0x20);
  bytes::WriteLe<uint64_t>(&Data[0x1008], Preferred + 0x30);
  const uint32_t Rva = AppendDataSection(File, Data);
  const ImageLayout L(File);
  // The sizes are 8 bytes of header plus 2 per entry: 16 for four entries and 12 for two, 28 in
  // all. The zero entries are padding, and the one between two real entries shows that the loader
  // skips it and goes on.
  std::vector<uint8_t> Blocks = RelocationBlock(Rva, 16, {kDir64 | 0, 0, kDir64 | 16, 0});
  const std::vector<uint8_t> Second = RelocationBlock(Rva + 0x1000, 12, {kDir64 | 8, 0});
  Blocks.insert(Blocks.end(), Second.begin(), Second.end());
  // The blocks lie in the same section, at 0x40 to 0x5B, clear of the test values that end at 0x17
  // and resume at 0x1008.
  constexpr uint32_t kBlocksAt = 0x40;
  std::copy(Blocks.begin(), Blocks.end(),
            File.begin() + static_cast<std::ptrdiff_t>(L.FileOffset(File, Rva) + kBlocksAt));
  // This replaces the image's own relocation directory, so its other pointers stay unrelocated.
  // That does no harm here because the test never calls the entry point.
  Put<uint32_t>(File, L.Directory(kRelocationDirectory), Rva + kBlocksAt);
  Put<uint32_t>(File, L.Directory(kRelocationDirectory) + 4, static_cast<uint32_t>(Blocks.size()));

  ASSERT_FALSE(host::LoadImage(File, Image));
  const auto Base = reinterpret_cast<uint64_t>(Image.Base);
  EXPECT_EQ(bytes::ReadLe<uint64_t>(Image.Base + Rva), Base + 0x1000);
  EXPECT_EQ(bytes::ReadLe<uint64_t>(Image.Base + Rva + 8), 0x1122334455667788u);
  EXPECT_EQ(bytes::ReadLe<uint64_t>(Image.Base + Rva + 16), Base + 0x20);
  EXPECT_EQ(bytes::ReadLe<uint64_t>(Image.Base + Rva + 0x1008), Base + 0x30);
}

TEST_F(ImageLoaderTests, ReportsAFileThatCannotBeOpenedAndDescribesErrors) {
  const host::ImageError Error = host::LoadImageFile("/nonexistent/PciDeviceHook.efi", Image);
  // rfind with position 0 tests for a prefix; whatever text follows the path is not compared.
  EXPECT_EQ(Error.Message.rfind("cannot open /nonexistent/PciDeviceHook.efi", 0), 0u) << Error.Message;
  EXPECT_EQ(Image.Base, nullptr);
  EXPECT_EQ(host::Describe({"no PE signature", 0x1F8}), "no PE signature (file offset 0x1f8)");
  EXPECT_EQ(host::Describe({"no MZ signature", 0}), "no MZ signature (file offset 0x0)");
}

// A damaged copy of the real image: Damage edits the file and returns the offset the loader must report.
// "{name}" in Message stands for the name of the section whose header holds that offset.
struct DamagedImage {
  // Used unchanged as the test's name suffix, so it must be unique and hold only letters, digits
  // or underscores.
  const char *Name;
  const char *Message;
  // The layout passed in is that of the undamaged image, so its offsets stay usable after an edit
  // has spoiled the headers.
  std::function<uint64_t(ImageBytes &, const ImageLayout &)> Damage;
};

uint32_t Field32(const ImageBytes &File, uint64_t Offset) { return Get<uint32_t>(File, Offset); }

// Appends a section holding one relocation block (PageRva, BlockSize, Entries) and points the relocation
// directory at it with DirectorySize bytes; returns the file offset of the block.
uint64_t WithRelocationBlock(ImageBytes &File, uint32_t PageRva, uint32_t BlockSize,
                             const std::vector<uint16_t> &Entries, uint32_t DirectorySize) {
  const uint32_t Rva = AppendDataSection(File, RelocationBlock(PageRva, BlockSize, Entries));
  // The layout is taken again after the append, because an older one lacks the new section and
  // FileOffset would throw.
  const ImageLayout L(File);
  Put<uint32_t>(File, L.Directory(kRelocationDirectory), Rva);
  Put<uint32_t>(File, L.Directory(kRelocationDirectory) + 4, DirectorySize);
  return L.FileOffset(File, Rva);
}

// Reads the layout from the bytes it is given, so after AppendDataSection it returns the larger
// size. The headers must still be intact.
uint32_t SizeOfImage(const ImageBytes &File) { return Field32(File, ImageLayout(File).Optional + 56); }

// The export directory's file offset; the real image exports at least one name.
uint64_t ExportDirectory(const ImageBytes &File, const ImageLayout &L) {
  return L.FileOffset(File, Field32(File, L.Directory(kExportDirectory)));
}
// File offset of the RVA array field at Field of the export directory, indexed by Index of Width bytes.
uint64_t ExportArray(const ImageBytes &File, const ImageLayout &L, uint64_t Field, uint64_t Index, uint64_t Width) {
  // The field holds the RVA of an array: at 28 the export addresses (4 bytes each), at 32 the name
  // RVAs (4 bytes) and at 36 the name ordinals (2 bytes).
  return L.FileOffset(File, static_cast<uint32_t>(Field32(File, ExportDirectory(File, L) + Field) + Index * Width));
}

// Each case must leave valid whatever the loader checks earlier, or a different message comes
// back. Several report a field other than the edited one, because the check names the field whose
// range ends up wrong.
const DamagedImage kDamagedImages[] = {
    {"TooShortForDosHeader", "file too small for a DOS header",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // A DOS header is 64 bytes, so this is one byte short.
       F.resize(63);
       return 0;
     }},
    {"NoMzSignature", "no MZ signature",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       F[1] = 'X';
       return 0;
     }},
    {"PeOffsetPastFile", "PE header past the end of the file",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // Adding the 24 bytes of signature and COFF header gives 0x100000008, which would wrap to 8
       // in 32 bits and seem to fit.
       Put<uint32_t>(F, 0x3C, 0xFFFFFFF0);
       return 0x3C;
     }},
    {"TruncatedInCoffHeader", "PE header past the end of the file",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The file ends halfway through the 20-byte COFF header. The error points at 0x3C, the
       // field that led there.
       F.resize(L.Coff + 10);
       return 0x3C;
     }},
    {"NoPeSignature", "no PE signature",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Changes the first of the two zero bytes after "PE", so a check of the letters alone would
       // miss it.
       F[L.Pe + 2] = 1;
       return L.Pe;
     }},
    {"WrongMachine", "machine is not x86-64",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       Put<uint16_t>(F, L.Coff, 0x014C);
       return L.Coff;
     }},
    {"RelocationsStripped", "relocations were stripped, so the image cannot move",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Bit 0 of the characteristics says relocations were stripped; the OR keeps the other
       // flags.
       Put<uint16_t>(F, L.Coff + 18, Get<uint16_t>(F, L.Coff + 18) | 1);
       return L.Coff + 18;
     }},
    {"OptionalHeaderTooSmall", "optional header too small",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // A PE32+ optional header has 112 bytes before its data directories, so 96 cannot hold the
       // fixed fields.
       Put<uint16_t>(F, L.Coff + 16, 96);
       return L.Coff + 16;
     }},
    {"TruncatedInOptionalHeader", "optional header past the end of the file",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The stated header size is still right, but the file now ends 100 bytes into the header.
       F.resize(L.Optional + 100);
       return L.Optional;
     }},
    {"NotPe32Plus", "not a PE32+ optional header",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // 0x10B marks a PE32 header, whose fields are laid out differently from those of PE32+.
       Put<uint16_t>(F, L.Optional, 0x10B);
       return L.Optional;
     }},
    {"ApplicationSubsystem", "subsystem is not a boot-service driver",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Subsystem 10 is an EFI application; a boot-service driver has 11.
       Put<uint16_t>(F, L.Optional + 68, 10);
       return L.Optional + 68;
     }},
    {"TooManyDirectories", "data directories overrun the optional header",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       Put<uint32_t>(F, L.Optional + 108, 0x20000000);  // 8 * count wraps 32 bits
       return L.Optional + 108;
     }},
    {"SectionAlignmentBelowPage", "section alignment is not a multiple of the page size",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // 0x200 is a power of two but smaller than a 4 KiB page, and page permissions cannot be set
       // separately for sections packed that closely.
       Put<uint32_t>(F, L.Optional + 32, 0x200);
       return L.Optional + 32;
     }},
    {"HugeSizeOfImage", "SizeOfImage is zero or larger than 64 MiB",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The value is a multiple of the page size, so only the upper limit can refuse it.
       Put<uint32_t>(F, L.Optional + 56, 0xFFFFF000);
       return L.Optional + 56;
     }},
    {"HeadersPastFile", "headers past the end of the file",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       Put<uint32_t>(F, L.Optional + 60, static_cast<uint32_t>(F.size() + 1));
       return L.Optional + 60;
     }},
    {"HeadersPastImage", "headers past the image",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The image is made one byte smaller than its headers, yet the error names the
       // SizeOfHeaders field, since that is the range that no longer fits.
       Put<uint32_t>(F, L.Optional + 56, Field32(F, L.Optional + 60) - 1);
       return L.Optional + 60;
     }},
    {"SectionTablePastHeaders", "section table past the headers",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // 65535 headers of 40 bytes need 2,621,400 bytes. The error points at the start of the
       // table, not at the count.
       Put<uint16_t>(F, L.Coff + 2, 0xFFFF);
       return L.SectionTable;
     }},
    {"SectionRawDataPastFile", "section 0 {name} raw data past the end of the file",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Raw data that starts at the very end of the file leaves no room for even one byte.
       Put<uint32_t>(F, L.Section(0) + 20, static_cast<uint32_t>(F.size()));
       return L.Section(0) + 20;
     }},
    {"SectionRawSizeWraps", "section 0 {name} raw data past the end of the file",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // In 32 bits, offset + 0xFFFFFFFF wraps to offset - 1 and would pass. The error names the
       // raw data offset at +20, although the size at +16 was changed.
       Put<uint32_t>(F, L.Section(0) + 16, 0xFFFFFFFF);
       return L.Section(0) + 20;
     }},
    {"SectionNotPageAligned", "section 0 {name} is not page-aligned",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       Put<uint32_t>(F, L.Section(0) + 12, Field32(F, L.Section(0) + 12) + 0x200);
       return L.Section(0) + 12;
     }},
    {"SectionsOverlap", "section 1 {name} overlaps the headers or the section before",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Section 1 gets the same RVA as section 0, and the later of the two is the one reported.
       Put<uint32_t>(F, L.Section(1) + 12, Field32(F, L.Section(0) + 12));
       return L.Section(1) + 12;
     }},
    {"SectionPastImage", "section 0 {name} past the image",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Section 0 starts after the headers, so a virtual size equal to the whole image must run
       // past its end.
       Put<uint32_t>(F, L.Section(0) + 8, SizeOfImage(F));
       return L.Section(0) + 8;
     }},
    {"WritableCode", "section 0 {name} is writable and executable",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Only the write flag is added, so the case depends on section 0 being executable already.
       Put<uint32_t>(F, L.Section(0) + 36, Field32(F, L.Section(0) + 36) | kSectionWrite);
       return L.Section(0) + 36;
     }},
    {"EntryPointInHeaders", "entry point is not in an executable section",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // RVA 0x10 is inside the image but in the headers, which belong to no section.
       Put<uint32_t>(F, L.Optional + 16, 0x10);
       return L.Optional + 16;
     }},
    {"ImportDirectory", "image has an import directory",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       Put<uint32_t>(F, L.Directory(kImportDirectory) + 4, 40);
       return L.Directory(kImportDirectory);
     }},
    {"RelocationDirectoryPastImage", "relocation directory past the image",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The directory starts 8 bytes before the end of the image and claims 12, so it overruns by
       // 4.
       Put<uint32_t>(F, L.Directory(kRelocationDirectory), SizeOfImage(F) - 8);
       Put<uint32_t>(F, L.Directory(kRelocationDirectory) + 4, 12);
       return L.Directory(kRelocationDirectory);
     }},
    {"RelocationBlockPastImage", "relocation block past the image",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // The block itself is well formed and inside the image, with 8 + 2 * 2 = 12 bytes; only the
       // page it names is out of range.
       return WithRelocationBlock(F, 0x7FFF0000, 12, {kDir64, 0}, 12);
     }},
    {"RelocationTargetPastImage", "relocation target past the image",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // The block's own page is the image's last one; its entry's 8 bytes cross the end.
       const uint32_t LastPage = (SizeOfImage(F) + 0xFFF) / 0x1000 * 0x1000;
       // An 8-byte pointer at 0xFFC ends at 0x1004, 4 bytes beyond a 4 KiB page. Adding 8 to the
       // block's offset skips its header and gives the first entry.
       return WithRelocationBlock(F, LastPage, 12, {kDir64 | 0xFFC, 0}, 12) + 8;
     }},
    {"HighLowRelocation", "unsupported relocation type 3",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // The first entry is padding and must be skipped, so the error belongs to the second, at 8
       // + 2 = 10 bytes into the block.
       return WithRelocationBlock(F, 0x1000, 12, {0, 3 << 12}, 12) + 10;
     }},
    {"RelocationBlockShorterThanHeader", "relocation block size is invalid",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // 6 is less than the block's own 8-byte header. The size field is 4 bytes into the block.
       return WithRelocationBlock(F, 0x1000, 6, {kDir64, 0}, 12) + 4;
     }},
    {"RelocationBlockPastDirectory", "relocation block size is invalid",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // The block claims 16 bytes while the directory holds 12.
       return WithRelocationBlock(F, 0x1000, 16, {kDir64, 0}, 12) + 4;
     }},
    {"RelocationHeaderTruncated", "relocation block header truncated",
     [](ImageBytes &F, const ImageLayout &) -> uint64_t {
       // With only 4 bytes in the directory, the 8-byte block header cannot be read, so the
       // block's start is reported.
       return WithRelocationBlock(F, 0x1000, 12, {kDir64, 0}, 4);
     }},
    {"CertificateTablePastFile", "certificate table past the end of the file",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Unlike the other directories, this one holds a file offset and not an RVA, so it is
       // measured against the file size. Here 16 bytes start 8 before the end.
       Put<uint32_t>(F, L.Directory(kCertificateDirectory), static_cast<uint32_t>(F.size() - 8));
       Put<uint32_t>(F, L.Directory(kCertificateDirectory) + 4, 16);
       return L.Directory(kCertificateDirectory);
     }},
    {"CertificateTableOverHeaders", "certificate table overlaps the headers or a section",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // Bytes 0x40 to 0x47 are within the file, so only the overlap with the headers can refuse
       // them.
       Put<uint32_t>(F, L.Directory(kCertificateDirectory), 0x40);
       Put<uint32_t>(F, L.Directory(kCertificateDirectory) + 4, 8);
       return L.Directory(kCertificateDirectory);
     }},
    {"CertificateTableOverSection", "certificate table overlaps the headers or a section",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The table's last 8 bytes are the first of the last section's data.
       const uint32_t Last = Field32(F, L.Section(L.SectionCount - 1u) + 20);
       Put<uint32_t>(F, L.Directory(kCertificateDirectory), Last - 8);
       Put<uint32_t>(F, L.Directory(kCertificateDirectory) + 4, 16);
       return L.Directory(kCertificateDirectory);
     }},
    {"ExportDirectoryPastImage", "export directory past the image",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The export directory table is 40 bytes long, and only 16 are left before the end of the
       // image.
       Put<uint32_t>(F, L.Directory(kExportDirectory), SizeOfImage(F) - 16);
       return L.Directory(kExportDirectory);
     }},
    {"ExportNameTablesPastImage", "export name tables past the image",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // 4 * 0x40000000 wraps to 0 in 32 bits, so a narrow product would make the name table look
       // empty. The count is at +24, but the error names the table's RVA at +32.
       Put<uint32_t>(F, ExportDirectory(F, L) + 24, 0x40000000);
       return ExportDirectory(F, L) + 32;
     }},
    {"ExportNamePastImage", "export name past the image",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       const uint64_t Name = ExportArray(F, L, 32, 0, 4);
       // SizeOfImage is the first RVA outside the image, the smallest value that has to be
       // refused.
       Put<uint32_t>(F, Name, SizeOfImage(F));
       return Name;
     }},
    {"ExportOrdinalOutOfRange", "export name ordinal out of range",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       const uint64_t Ordinal = ExportArray(F, L, 36, 0, 2);
       // Valid indexes run from 0 to the address count less one, so the count itself is the first
       // one out of range.
       Put<uint16_t>(F, Ordinal, static_cast<uint16_t>(Field32(F, ExportDirectory(F, L) + 20)));
       return Ordinal;
     }},
    {"ExportAddressPastImage", "export address past the image",
     [](ImageBytes &F, const ImageLayout &L) -> uint64_t {
       // The first name's ordinal selects the address entry, so the damaged address is one that a
       // name leads to.
       const uint64_t Address = ExportArray(F, L, 28, Get<uint16_t>(F, ExportArray(F, L, 36, 0, 2)), 4);
       Put<uint32_t>(F, Address, SizeOfImage(F));
       return Address;
     }},
};

// Fills in the section name from the reported offset: 52 bytes into the table gives 52 / 40 = 1,
// so section 1. The name comes from the undamaged image, and a section called .text turns "{name}"
// into "(.text)".
std::string ExpectedMessage(std::string Message, uint64_t Offset) {
  const size_t At = Message.find("{name}");
  if (At == std::string::npos) return Message;
  const ImageLayout L(RealImage());
  const auto *Name = reinterpret_cast<const char *>(&RealImage()[L.Section((Offset - L.SectionTable) / 40)]);
  // A section name of the full 8 bytes has no terminating NUL, so the length is capped at 8.
  return Message.replace(At, 6, "(" + std::string(Name, strnlen(Name, 8)) + ")");
}

// No fixture unloads anything here: each image must be refused, and the test checks that Base
// stays null.
class DamagedImageTests : public ::testing::TestWithParam<DamagedImage> {};

TEST_P(DamagedImageTests, IsRefusedByItsOwnCheck) {
  ImageBytes File = RealImage();
  // RealImage() is shared by all tests, so Damage works on a copy and the layout is read from the
  // untouched bytes.
  const uint64_t Offset = GetParam().Damage(File, ImageLayout(RealImage()));
  host::LoadedImage Image;
  const host::ImageError Error = host::LoadImage(File, Image);
  EXPECT_EQ(Error.Message, ExpectedMessage(GetParam().Message, Offset));
  EXPECT_EQ(Error.Offset, Offset) << std::hex << "0x" << Error.Offset << " vs 0x" << Offset;
  EXPECT_EQ(Image.Base, nullptr);
}

// The case names go through unchanged, without a helper to replace characters that a test name
// cannot hold.
INSTANTIATE_TEST_SUITE_P(Loader, DamagedImageTests, ::testing::ValuesIn(kDamagedImages),
                         [](const auto &Info) { return std::string(Info.param.Name); });

}  // namespace
