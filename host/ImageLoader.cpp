/*
 * Maps a PE32+ x86-64 boot-service driver into the host process, ready to run, and finds its
 * exports by name. LoadImageFile reads a regular file into memory and hands the bytes to
 * LoadImage, which parses the headers into local structs, checks them, and only then maps, copies,
 * relocates and protects. The steps rely on their order: later ones index the file and the image
 * without bounds checks because earlier ones proved the ranges. An ImageError that tests false
 * means success; a failed load unmaps what it mapped and leaves LoadedImage reset. FindExport and
 * InImage work on a loaded image until UnloadImage releases the mapping.
 */
#include "ImageLoader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "ByteAccess.h"

namespace host {
namespace {

// PE32+ field offsets, from the start of the structure named.
constexpr uint64_t kDosHeaderSize = 64;
// This DOS header field holds the file offset of the PE signature.
constexpr uint64_t kDosPeOffset = 0x3C;
constexpr uint64_t kCoffHeaderSize = 20;  // after the 4-byte "PE\0\0"
constexpr uint64_t kCoffMachine = 0, kCoffSectionCount = 2, kCoffOptionalSize = 16, kCoffCharacteristics = 18;
constexpr uint64_t kOptMagic = 0, kOptEntry = 16, kOptImageBase = 24, kOptSectionAlignment = 32;
constexpr uint64_t kOptSizeOfImage = 56, kOptSizeOfHeaders = 60, kOptSubsystem = 68, kOptDirectoryCount = 108;
constexpr uint64_t kOptDirectories = 112;
// A directory entry is two 32-bit values: the address first, the size 4 bytes later.
constexpr uint64_t kDirectorySize = 8;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kSecVirtualSize = 8, kSecVirtualAddress = 12, kSecRawSize = 16, kSecRawOffset = 20;
constexpr uint64_t kSecCharacteristics = 36;
constexpr uint64_t kExportDirectorySize = 40;
constexpr uint64_t kExpFunctionCount = 20, kExpNameCount = 24, kExpFunctions = 28, kExpNames = 32;
constexpr uint64_t kExpOrdinals = 36;
// A relocation block opens with its page RVA and its total size, 4 bytes each; 2-byte entries
// follow.
constexpr uint64_t kRelocBlockHeaderSize = 8;

constexpr uint16_t kMachineX64 = 0x8664;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint16_t kSubsystemBootServiceDriver = 11;
constexpr uint16_t kRelocsStripped = 0x0001;
constexpr uint32_t kScnExecute = 0x20000000, kScnWrite = 0x80000000;
constexpr unsigned kDirExport = 0, kDirImport = 1, kDirSecurity = 4, kDirReloc = 5;
constexpr unsigned kRelocAbsolute = 0, kRelocDir64 = 10;

// The driver is a few hundred KiB; refusing larger images keeps a damaged size field from mapping gigabytes.
constexpr uint64_t kMaxImageSize = 64ull << 20;

uint64_t PageSize() { return static_cast<uint64_t>(sysconf(_SC_PAGESIZE)); }
// With 4096-byte pages, 1 becomes 4096, 4096 stays 4096 and 0 stays 0.
uint64_t RoundUpToPage(uint64_t Size) { return (Size + PageSize() - 1) / PageSize() * PageSize(); }

// Offset is the place in the file to blame. Errors that have no such place are built in
// LoadImageFile with the third field false.
ImageError Fail(std::string Message, uint64_t Offset) { return ImageError{std::move(Message), Offset}; }

// Start + Length <= Limit, without wrapping.
bool Fits(uint64_t Start, uint64_t Length, uint64_t Limit) {
  uint64_t End = 0;
  // An empty range that starts exactly at Limit fits: (100, 0, 100) passes, (100, 1, 100) does
  // not.
  return !__builtin_add_overflow(Start, Length, &End) && End <= Limit;
}

// Count elements of Width bytes at Start, within Limit.
bool ArrayFits(uint64_t Start, uint64_t Count, uint64_t Width, uint64_t Limit) {
  uint64_t Length = 0;
  // The product is checked for overflow as well, since a wrapped Count * Width could look small
  // enough to fit.
  return !__builtin_mul_overflow(Count, Width, &Length) && Fits(Start, Length, Limit);
}

// Reads from bytes whose bounds the caller has already checked.
template <typename T>
T Get(std::span<const uint8_t> Bytes, uint64_t Offset) {
  return bytes::ReadLe<T>(Bytes.data() + Offset);
}

// Rva and Size stay 0 when the optional header has too few directories to include this one, so a
// Size of 0 reads as "absent" throughout.
struct Directory {
  uint32_t Rva = 0;
  uint32_t Size = 0;
  uint64_t FieldOffset = 0;  // file offset of the directory entry in the optional header
};

// Filled in two steps: ReadCoffHeader sets SectionCount and Optional, then ReadOptionalHeader uses
// them and sets the rest.
struct Headers {
  uint16_t SectionCount = 0;
  uint64_t Optional = 0;  // file offsets of the optional header and the section table
  uint64_t SectionTable = 0;
  uint32_t EntryRva = 0;
  uint64_t ImageBase = 0;
  uint32_t SizeOfImage = 0;
  uint32_t SizeOfHeaders = 0;
  Directory Export, Import, Reloc;
  Directory Security;  // the certificate table: a file offset, not an RVA
};

// One section header after ReadSections has checked it. Rva is page-aligned, Rva + Extent lies
// within SizeOfImage, and CopySize never exceeds Extent.
struct Section {
  uint64_t HeaderOffset = 0;
  std::string Name;
  uint32_t Rva = 0;
  uint32_t Extent = 0;     // bytes it occupies in the image
  uint32_t CopySize = 0;   // bytes copied from the file; the rest of Extent is zero
  uint32_t RawOffset = 0;  // file offset of its data
  uint32_t Characteristics = 0;
};

std::string SectionLabel(size_t Index, const std::string &Name) {
  return "section " + std::to_string(Index) + " (" + Name + ")";
}

// Section names are 8 bytes, NUL-padded; anything unprintable is shown as '?'.
std::string SectionName(std::span<const uint8_t> File, uint64_t Offset) {
  // Stops at the first NUL or after 8 bytes, because a name that uses all 8 has no terminator.
  // Only error messages use the result.
  std::string Name;
  for (uint64_t i = 0; i < 8 && File[Offset + i] != 0; ++i) {
    const uint8_t c = File[Offset + i];
    Name += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return Name;
}

// DOS stub, "PE\0\0" and the COFF header; sets H.Optional and H.SectionCount.
ImageError ReadCoffHeader(std::span<const uint8_t> File, Headers &H, uint64_t &OptionalSize) {
  // Each size check comes before the reads it covers, since Get does no checking of its own.
  if (File.size() < kDosHeaderSize) return Fail("file too small for a DOS header", 0);
  if (File[0] != 'M' || File[1] != 'Z') return Fail("no MZ signature", 0);
  const uint64_t Pe = Get<uint32_t>(File, kDosPeOffset);
  // The range covers the 4-byte signature and the 20-byte COFF header together. With Pe = 0x80 the
  // file must hold at least 0x98 bytes.
  if (!Fits(Pe, 4 + kCoffHeaderSize, File.size())) return Fail("PE header past the end of the file", kDosPeOffset);
  if (std::memcmp(File.data() + Pe, "PE\0\0", 4) != 0) return Fail("no PE signature", Pe);

  const uint64_t Coff = Pe + 4;
  if (Get<uint16_t>(File, Coff + kCoffMachine) != kMachineX64) return Fail("machine is not x86-64", Coff);
  // LoadImage never uses the preferred base, so an image without its relocation data would keep
  // pointers to addresses where it is not mapped.
  if ((Get<uint16_t>(File, Coff + kCoffCharacteristics) & kRelocsStripped) != 0)
    return Fail("relocations were stripped, so the image cannot move", Coff + kCoffCharacteristics);
  H.SectionCount = Get<uint16_t>(File, Coff + kCoffSectionCount);
  OptionalSize = Get<uint16_t>(File, Coff + kCoffOptionalSize);
  // The first 112 bytes hold the fixed fields read by ReadOptionalHeader, so this minimum lets it
  // read them once the header is known to lie in the file.
  if (OptionalSize < kOptDirectories) return Fail("optional header too small", Coff + kCoffOptionalSize);
  H.Optional = Coff + kCoffHeaderSize;
  return {};
}

// The optional header, its data directories and the section table's place.
ImageError ReadOptionalHeader(std::span<const uint8_t> File, uint64_t OptionalSize, Headers &H) {
  const uint64_t Opt = H.Optional;
  if (!Fits(Opt, OptionalSize, File.size())) return Fail("optional header past the end of the file", Opt);
  if (Get<uint16_t>(File, Opt + kOptMagic) != kMagicPe32Plus) return Fail("not a PE32+ optional header", Opt);
  if (Get<uint16_t>(File, Opt + kOptSubsystem) != kSubsystemBootServiceDriver)
    return Fail("subsystem is not a boot-service driver", Opt + kOptSubsystem);
  const uint64_t DirectoryCount = Get<uint32_t>(File, Opt + kOptDirectoryCount);
  // The directories must end inside the declared optional header: 16 of them need 112 + 16 * 8 =
  // 240 bytes.
  if (!ArrayFits(kOptDirectories, DirectoryCount, kDirectorySize, OptionalSize))
    return Fail("data directories overrun the optional header", Opt + kOptDirectoryCount);
  // Each section gets its own page protections, so sections must start on page boundaries.
  const uint32_t Alignment = Get<uint32_t>(File, Opt + kOptSectionAlignment);
  // The host's page size counts here, not a fixed 4 KiB: an image aligned to 4 KiB is refused on a
  // host with 16 KiB pages.
  if (Alignment == 0 || Alignment % PageSize() != 0)
    return Fail("section alignment is not a multiple of the page size", Opt + kOptSectionAlignment);

  H.EntryRva = Get<uint32_t>(File, Opt + kOptEntry);
  H.ImageBase = Get<uint64_t>(File, Opt + kOptImageBase);
  H.SizeOfImage = Get<uint32_t>(File, Opt + kOptSizeOfImage);
  H.SizeOfHeaders = Get<uint32_t>(File, Opt + kOptSizeOfHeaders);
  if (H.SizeOfImage == 0 || H.SizeOfImage > kMaxImageSize)
    return Fail("SizeOfImage is zero or larger than 64 MiB", Opt + kOptSizeOfImage);
  // Both limits on SizeOfHeaders matter to LoadImage, which copies that many bytes from the file
  // to the start of the mapping.
  if (H.SizeOfHeaders > File.size()) return Fail("headers past the end of the file", Opt + kOptSizeOfHeaders);
  if (H.SizeOfHeaders > H.SizeOfImage) return Fail("headers past the image", Opt + kOptSizeOfHeaders);
  H.SectionTable = Opt + OptionalSize;
  // SizeOfHeaders is already known to lie in the file, so a table that fits in it can be read by
  // ReadSections without further checks. For example, a table at 0x188 with 5 sections ends at
  // 0x250 and fits in headers of 0x400 bytes.
  if (!ArrayFits(H.SectionTable, H.SectionCount, kSectionHeaderSize, H.SizeOfHeaders))
    return Fail("section table past the headers", H.SectionTable);

  // FieldOffset is set even for an absent directory; Rva and Size then keep their zeros.
  auto ReadDirectory = [&](unsigned Index, Directory &D) {
    D.FieldOffset = Opt + kOptDirectories + Index * kDirectorySize;
    if (Index >= DirectoryCount) return;
    D.Rva = Get<uint32_t>(File, D.FieldOffset);
    D.Size = Get<uint32_t>(File, D.FieldOffset + 4);
  };
  ReadDirectory(kDirExport, H.Export);
  ReadDirectory(kDirImport, H.Import);
  ReadDirectory(kDirReloc, H.Reloc);
  ReadDirectory(kDirSecurity, H.Security);
  return {};
}

// Accepts sections only in ascending address order, without overlap, and within the image. The
// copying in LoadImage and the page rounding in Protect depend on this.
ImageError ReadSections(std::span<const uint8_t> File, const Headers &H, std::vector<Section> &Sections) {
  // Starting from the end of the headers makes the first section subject to the same overlap test
  // as the later ones.
  uint64_t PreviousEnd = H.SizeOfHeaders;
  Sections.reserve(H.SectionCount);
  for (uint16_t i = 0; i < H.SectionCount; ++i) {
    Section S;
    S.HeaderOffset = H.SectionTable + i * kSectionHeaderSize;
    const uint64_t At = S.HeaderOffset;
    S.Name = SectionName(File, At);
    const std::string Label = SectionLabel(i, S.Name);
    const uint32_t VirtualSize = Get<uint32_t>(File, At + kSecVirtualSize);
    const uint32_t RawSize = Get<uint32_t>(File, At + kSecRawSize);
    S.Rva = Get<uint32_t>(File, At + kSecVirtualAddress);
    S.RawOffset = Get<uint32_t>(File, At + kSecRawOffset);
    S.Characteristics = Get<uint32_t>(File, At + kSecCharacteristics);
    // A VirtualSize of 0 means the raw size; raw data past VirtualSize is file alignment padding.
    S.Extent = VirtualSize != 0 ? VirtualSize : RawSize;
    // With VirtualSize 0x1234 and RawSize 0x1400, 0x1234 bytes are copied and the padding is
    // dropped. With VirtualSize 0x3000 and RawSize 0x200, 0x200 bytes are copied and the other
    // 0x2E00 stay zero.
    S.CopySize = RawSize < S.Extent ? RawSize : S.Extent;

    // Checks the full RawSize, padding included, which also covers the CopySize bytes that
    // LoadImage copies.
    if (!Fits(S.RawOffset, RawSize, File.size()))
      return Fail(Label + " raw data past the end of the file", At + kSecRawOffset);
    if (S.Rva % PageSize() != 0) return Fail(Label + " is not page-aligned", At + kSecVirtualAddress);
    // After a section at 0x1000 with Extent 0x1234 the end is 0x2234, so a next section at 0x2000
    // is refused and one at 0x3000 is accepted.
    if (S.Rva < PreviousEnd)
      return Fail(Label + " overlaps the headers or the section before", At + kSecVirtualAddress);
    if (!Fits(S.Rva, S.Extent, H.SizeOfImage)) return Fail(Label + " past the image", At + kSecVirtualSize);
    // Protection tests the execute flag first and would drop write access from such a section, so
    // it is refused here instead.
    if ((S.Characteristics & kScnWrite) != 0 && (S.Characteristics & kScnExecute) != 0)
      return Fail(Label + " is writable and executable", At + kSecCharacteristics);
    PreviousEnd = static_cast<uint64_t>(S.Rva) + S.Extent;
    Sections.push_back(std::move(S));
  }
  return {};
}

// Checks that need the section list or the image size. They run before anything is mapped, so a
// refusal here has nothing to undo.
ImageError CheckDirectories(const Headers &H, const std::vector<Section> &Sections) {
  bool EntryInCode = false;
  for (const Section &S : Sections)
    EntryInCode |= (S.Characteristics & kScnExecute) != 0 && H.EntryRva >= S.Rva && H.EntryRva - S.Rva < S.Extent;
  if (!EntryInCode) return Fail("entry point is not in an executable section", H.Optional + kOptEntry);
  // Firmware binds no imports, so an image that needs any cannot run.
  if (H.Import.Size != 0) return Fail("image has an import directory", H.Import.FieldOffset);
  if (H.Reloc.Size != 0 && !Fits(H.Reloc.Rva, H.Reloc.Size, H.SizeOfImage))
    return Fail("relocation directory past the image", H.Reloc.FieldOffset);
  // The fixed 40-byte directory is checked besides the declared size, because CheckExports and
  // FindExport read its fields even if Size is smaller than 40.
  if (H.Export.Size != 0 &&
      (!Fits(H.Export.Rva, H.Export.Size, H.SizeOfImage) || !Fits(H.Export.Rva, kExportDirectorySize, H.SizeOfImage)))
    return Fail("export directory past the image", H.Export.FieldOffset);
  return {};
}

// Signing appends a certificate table to the file. Its directory entry holds a file offset, not an RVA, and
// the table is never mapped: it must lie in the file, clear of the headers and of every section's data.
ImageError CheckCertificateTable(std::span<const uint8_t> File, const Headers &H,
                                 const std::vector<Section> &Sections) {
  const uint64_t Start = H.Security.Rva, Size = H.Security.Size;
  if (Size == 0) return {};
  if (!Fits(Start, Size, File.size()))
    return Fail("certificate table past the end of the file", H.Security.FieldOffset);
  bool Overlaps = Start < H.SizeOfHeaders;
  for (const Section &S : Sections) {
    // RawSize is read again from the file because Section keeps only CopySize, which leaves out
    // the padding; a table placed in that padding must count as an overlap.
    const uint64_t RawSize = Get<uint32_t>(File, S.HeaderOffset + kSecRawSize);
    // Both ranges exclude their end. Section data at 0x400 of 0x200 bytes ends at 0x600: a table
    // starting at 0x600 passes, one at 0x5F8 overlaps. A section without raw data cannot overlap.
    Overlaps |= RawSize != 0 && Start < S.RawOffset + RawSize && S.RawOffset < Start + Size;
  }
  if (Overlaps) return Fail("certificate table overlaps the headers or a section", H.Security.FieldOffset);
  return {};
}

// The file offset that holds image byte Rva, or Fallback when no section copies it from the file.
uint64_t FileOffsetOf(const std::vector<Section> &Sections, uint64_t Rva, uint64_t Fallback) {
  // For a section with Rva 0x3000 and RawOffset 0x1400, image byte 0x3010 maps to file offset
  // 0x1410. Header bytes and the zero-filled tail of a section give Fallback.
  for (const Section &S : Sections)
    if (Rva >= S.Rva && Rva - S.Rva < S.CopySize) return S.RawOffset + (Rva - S.Rva);
  return Fallback;
}

// Walks the relocation blocks in the mapped image and adds Delta to each 64-bit pointer they list.
// CheckDirectories has placed the directory inside the image; with a Size of 0 the loop does not
// run and the image stays as copied.
ImageError Relocate(std::span<uint8_t> Image, const Headers &H, const std::vector<Section> &Sections, uint64_t Delta) {
  auto Where = [&](uint64_t Rva) { return FileOffsetOf(Sections, Rva, H.Reloc.FieldOffset); };
  const uint64_t End = static_cast<uint64_t>(H.Reloc.Rva) + H.Reloc.Size;
  uint64_t Block = H.Reloc.Rva;
  while (Block < End) {
    if (End - Block < kRelocBlockHeaderSize) return Fail("relocation block header truncated", Where(Block));
    const uint32_t PageRva = Get<uint32_t>(Image, Block);
    const uint32_t BlockSize = Get<uint32_t>(Image, Block + 4);
    // A size below 8 would not move past the header, and 0 would loop forever. An odd size would
    // split a 2-byte entry, and a size beyond End would read past the directory.
    if (BlockSize < kRelocBlockHeaderSize || BlockSize % 2 != 0 || BlockSize > End - Block)
      return Fail("relocation block size is invalid", Where(Block + 4));
    if (PageRva >= H.SizeOfImage) return Fail("relocation block past the image", Where(Block));
    for (uint64_t Entry = Block + kRelocBlockHeaderSize; Entry < Block + BlockSize; Entry += 2) {
      // The top 4 bits are the type and the low 12 the offset in the page: with PageRva 0x2000,
      // entry 0xA018 is type 10 at target 0x2018.
      const uint16_t Value = Get<uint16_t>(Image, Entry);
      const unsigned Type = Value >> 12;
      const uint64_t Target = static_cast<uint64_t>(PageRva) + (Value & 0xFFF);
      // Absolute entries are padding that fills up a block, so their target is neither checked nor
      // touched.
      if (Type == kRelocAbsolute) continue;
      if (Type != kRelocDir64) return Fail("unsupported relocation type " + std::to_string(Type), Where(Entry));
      // All 8 bytes must fit, since a pointer that starts just before the end of the image would
      // be written past it.
      if (!Fits(Target, 8, H.SizeOfImage)) return Fail("relocation target past the image", Where(Entry));
      // With a preferred base of 0x180000000 and a mapping at 0x7F0000000000, a stored 0x180001000
      // becomes 0x7F0000001000.
      bytes::WriteLe<uint64_t>(Image.data() + Target, Get<uint64_t>(Image, Target) + Delta);
    }
    Block += BlockSize;
  }
  return {};
}

// Checks every array and name the export directory points at, so FindExport only indexes checked data.
ImageError CheckExports(std::span<const uint8_t> Image, const Headers &H, const std::vector<Section> &Sections) {
  // No export directory is not an error; LoadImage then stores 0 as ExportDirectory and FindExport
  // finds nothing.
  if (H.Export.Size == 0) return {};
  const uint64_t Dir = H.Export.Rva;
  const uint64_t Limit = Image.size();
  auto Where = [&](uint64_t Rva) { return FileOffsetOf(Sections, Rva, H.Export.FieldOffset); };
  const uint32_t FunctionCount = Get<uint32_t>(Image, Dir + kExpFunctionCount);
  const uint32_t NameCount = Get<uint32_t>(Image, Dir + kExpNameCount);
  const uint32_t Functions = Get<uint32_t>(Image, Dir + kExpFunctions);
  const uint32_t Names = Get<uint32_t>(Image, Dir + kExpNames);
  const uint32_t Ordinals = Get<uint32_t>(Image, Dir + kExpOrdinals);
  if (!ArrayFits(Functions, FunctionCount, 4, Limit))
    return Fail("export address table past the image", Where(Dir + kExpFunctions));
  // Names and ordinals are parallel arrays, so both are checked against NameCount: 4 bytes for
  // each name RVA, 2 for each ordinal.
  if (!ArrayFits(Names, NameCount, 4, Limit) || !ArrayFits(Ordinals, NameCount, 2, Limit))
    return Fail("export name tables past the image", Where(Dir + kExpNames));
  for (uint64_t i = 0; i < NameCount; ++i) {
    const uint32_t NameRva = Get<uint32_t>(Image, Names + 4 * i);
    // NameRva is compared first so that Limit - NameRva cannot wrap. The terminator must lie
    // inside the image too, or a reader of the name would run past it.
    if (NameRva >= Limit || std::memchr(Image.data() + NameRva, 0, Limit - NameRva) == nullptr)
      return Fail("export name past the image", Where(Names + 4 * i));
    const uint16_t Ordinal = Get<uint16_t>(Image, Ordinals + 2 * i);
    // The ordinal indexes the address table directly, so it must be below FunctionCount for the
    // next read to stay inside that table.
    if (Ordinal >= FunctionCount) return Fail("export name ordinal out of range", Where(Ordinals + 2 * i));
    if (Get<uint32_t>(Image, Functions + 4 * uint64_t{Ordinal}) >= Limit)
      return Fail("export address past the image", Where(Functions + 4 * uint64_t{Ordinal}));
  }
  return {};
}

// Gives the mprotect flags for a section; pages are readable whatever its flags say.
int Protection(uint32_t Characteristics) {
  if ((Characteristics & kScnExecute) != 0) return PROT_READ | PROT_EXEC;
  if ((Characteristics & kScnWrite) != 0) return PROT_READ | PROT_WRITE;
  return PROT_READ;
}

ImageError Protect(uint8_t *Base, size_t MappedSize, const std::vector<Section> &Sections) {
  // The whole mapping becomes read-only first, which settles the headers and any gaps between
  // sections; the loop then sets each section's own access.
  if (mprotect(Base, MappedSize, PROT_READ) != 0) return Fail(std::string("mprotect: ") + std::strerror(errno), 0);
  for (const Section &S : Sections) {
    // An empty section owns no page, and its address may be the same as that of the section after
    // it.
    if (S.Extent == 0) continue;
    // Sections start on pages and do not overlap, so rounding the end up stays clear of the next one.
    if (mprotect(Base + S.Rva, RoundUpToPage(S.Extent), Protection(S.Characteristics)) != 0)
      return Fail(std::string("mprotect: ") + std::strerror(errno), S.HeaderOffset + kSecCharacteristics);
  }
  return {};
}

// Anonymous read/write pages anywhere but at the preferred base.
uint8_t *MapAway(size_t Size, uint64_t PreferredBase) {
  void *Base = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Base == MAP_FAILED) return nullptr;
  // At the preferred base Delta would be 0, and pointers the relocations fail to list would still
  // work by chance.
  if (reinterpret_cast<uintptr_t>(Base) != PreferredBase) return static_cast<uint8_t *>(Base);
  // Keep the first mapping while asking again, so the second cannot land on the same address.
  void *Other = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  munmap(Base, Size);
  return Other == MAP_FAILED ? nullptr : static_cast<uint8_t *>(Other);
}

}  // namespace

std::string Describe(const ImageError &Error) {
  std::string Hex;
  // Digits come out lowest first, so each is put in front: 0x3C gives "c", then "3c". The loop
  // body runs at least once, so offset 0 prints as "0x0".
  uint64_t Value = Error.Offset;
  do {
    Hex.insert(Hex.begin(), "0123456789abcdef"[Value & 0xF]);
    Value >>= 4;
  } while (Value != 0);
  return Error.InFile ? Error.Message + " (file offset 0x" + Hex + ")" : Error.Message;
}

// Image is filled in only after the last step succeeds, so a caller never sees a half-loaded one.
// The bytes are copied into the mapping, so File need not outlive the call.
ImageError LoadImage(std::span<const uint8_t> File, LoadedImage &Image) {
  Image = {};
  Headers H;
  uint64_t OptionalSize = 0;
  std::vector<Section> Sections;
  if (ImageError E = ReadCoffHeader(File, H, OptionalSize)) return E;
  if (ImageError E = ReadOptionalHeader(File, OptionalSize, H)) return E;
  if (ImageError E = ReadSections(File, H, Sections)) return E;
  if (ImageError E = CheckDirectories(H, Sections)) return E;
  if (ImageError E = CheckCertificateTable(File, H, Sections)) return E;

  const size_t MappedSize = RoundUpToPage(H.SizeOfImage);
  uint8_t *Base = MapAway(MappedSize, H.ImageBase);
  if (Base == nullptr) return Fail(std::string("cannot map the image: ") + std::strerror(errno), 0);

  std::memcpy(Base, File.data(), H.SizeOfHeaders);
  // Only CopySize bytes are copied; fresh anonymous pages read as zero, which supplies the rest of
  // each section.
  for (const Section &S : Sections) std::memcpy(Base + S.Rva, File.data() + S.RawOffset, S.CopySize);
  const std::span<uint8_t> Mapped(Base, H.SizeOfImage);
  const uint64_t Delta = reinterpret_cast<uintptr_t>(Base) - H.ImageBase;  // wraps by design: mod 2^64
  // The order matters: Relocate writes into sections that Protect makes read-only, and
  // CheckExports must see the tables as relocation left them, since FindExport later trusts them.
  ImageError E = Relocate(Mapped, H, Sections, Delta);
  if (!E) E = CheckExports(Mapped, H, Sections);
  if (!E) E = Protect(Base, MappedSize, Sections);
  if (E) {
    // Nothing else refers to the mapping yet, so this is the one place that has to release it on
    // failure.
    munmap(Base, MappedSize);
    return E;
  }

  Image.Base = Base;
  Image.Size = H.SizeOfImage;
  Image.MappedSize = MappedSize;
  Image.PreferredBase = H.ImageBase;
  Image.Entry = reinterpret_cast<EFI_IMAGE_ENTRY_POINT>(Base + H.EntryRva);
  Image.ExportDirectory = H.Export.Size != 0 ? H.Export.Rva : 0;
  return {};
}

// Opens without blocking, so a FIFO with no writer reaches the file type checks below instead of
// hanging in open. Failures before LoadImage carry no file offset, and Describe prints only their
// message.
ImageError LoadImageFile(const std::string &Path, LoadedImage &Image) {
  Image = {};
  const auto Refuse = [](std::string Message) { return ImageError{std::move(Message), 0, false}; };
  if (Path.empty()) return Refuse("empty file name");
  // Opened first and checked on the descriptor, so the file checked is the file read.
  const int Descriptor = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Descriptor < 0) return Refuse("cannot open " + Path + ": " + std::strerror(errno));
  struct stat Status {};
  ImageError Error;
  std::vector<uint8_t> File;
  if (fstat(Descriptor, &Status) != 0) {
    Error = Refuse("cannot read " + Path + ": " + std::strerror(errno));
  } else if (S_ISDIR(Status.st_mode)) {
    Error = Refuse(Path + " is a directory");
  } else if (!S_ISREG(Status.st_mode)) {
    Error = Refuse(Path + " is not a regular file (a stream or a device)");
  } else if (static_cast<uint64_t>(Status.st_size) > FileLimit) {
    Error = Refuse(Path + " is larger than 64 MiB");
  } else {
    File.resize(static_cast<size_t>(Status.st_size));
    size_t Done = 0;
    while (Done < File.size()) {
      // One read may return fewer bytes than asked for, so the loop goes on from Done until the
      // buffer is full. A read interrupted by a signal is simply repeated.
      const ssize_t Got = read(Descriptor, File.data() + Done, File.size() - Done);
      if (Got < 0 && errno == EINTR) continue;
      if (Got < 0) {
        Error = Refuse("cannot read " + Path + ": " + std::strerror(errno));
        break;
      }
      if (Got == 0) break;  // the file shrank while it was read
      Done += static_cast<size_t>(Got);
    }
    // Cuts off the unread tail, so LoadImage checks its ranges against the bytes really read and
    // not against zero filling.
    File.resize(Done);
  }
  // All branches meet here, so the descriptor is closed once; error texts were built from errno
  // before close could change it.
  close(Descriptor);
  if (Error) return Error;
  return LoadImage(File, Image);
}

// Searches the names in table order, matching case, and returns the address for the first match,
// or null if there is none or no image is loaded. The pointer is valid only until UnloadImage.
void *FindExport(const LoadedImage &Image, std::string_view Name) {
  if (Image.Base == nullptr || Image.ExportDirectory == 0) return nullptr;
  // LoadImage checked the directory, its arrays, names and ordinals against the image.
  const std::span<const uint8_t> Mapped(Image.Base, Image.Size);
  const uint64_t Dir = Image.ExportDirectory;
  const uint32_t NameCount = Get<uint32_t>(Mapped, Dir + kExpNameCount);
  const uint32_t Functions = Get<uint32_t>(Mapped, Dir + kExpFunctions);
  const uint32_t Names = Get<uint32_t>(Mapped, Dir + kExpNames);
  const uint32_t Ordinals = Get<uint32_t>(Mapped, Dir + kExpOrdinals);
  for (uint64_t i = 0; i < NameCount; ++i) {
    const uint32_t NameRva = Get<uint32_t>(Mapped, Names + 4 * i);
    const char *Text = reinterpret_cast<const char *>(Image.Base + NameRva);
    // The length is bounded by the end of the image and the whole name is compared, so "Foo" does
    // not match "FooBar".
    if (std::string_view(Text, strnlen(Text, Image.Size - NameRva)) != Name) continue;
    // Position i in the name table selects an ordinal, and the ordinal selects the address; the
    // two tables need not be in the same order.
    const uint16_t Ordinal = Get<uint16_t>(Mapped, Ordinals + 2 * i);
    return Image.Base + Get<uint32_t>(Mapped, Functions + 4 * uint64_t{Ordinal});
  }
  return nullptr;
}

bool InImage(const LoadedImage &Image, const void *Address) {
  const auto At = reinterpret_cast<uintptr_t>(Address);
  const auto Base = reinterpret_cast<uintptr_t>(Image.Base);
  // Size is the image's own size, so the rounding at the end of the last page counts as outside.
  // At >= Base comes first so the subtraction cannot wrap.
  return Image.Base != nullptr && At >= Base && At - Base < Image.Size;
}

// munmap needs the rounded MappedSize, not Size. The reset clears Base, so a second call does
// nothing and FindExport returns null.
void UnloadImage(LoadedImage &Image) {
  if (Image.Base != nullptr) munmap(Image.Base, Image.MappedSize);
  Image = {};
}

}  // namespace host
