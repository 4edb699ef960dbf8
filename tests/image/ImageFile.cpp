/*
 * Loads the built image once and supplies the offsets and edits from which the loader tests make
 * altered copies. The ImageLayout constructor follows the headers from the DOS header to the
 * section table, and its lookups work from those offsets. AppendDataSection changes the bytes in
 * place, so an ImageLayout taken before it still has the old section count and must be rebuilt to
 * find the new section.
 */
#include "ImageFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

const ImageBytes &RealImage() {
  static const ImageBytes File = [] {
    std::ifstream In(PCIHOOK_IMAGE_PATH, std::ios::binary);
    if (!In) throw std::runtime_error("cannot open " PCIHOOK_IMAGE_PATH);
    return ImageBytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  }();
  return File;
}

ImageLayout::ImageLayout(const ImageBytes &File) {
  // The field at 0x3C holds the offset of the 4-byte PE signature, which the 20-byte COFF header
  // follows. The section table is found through the stored optional header size, since that size
  // can vary.
  Pe = Get<uint32_t>(File, 0x3C);
  Coff = Pe + 4;
  Optional = Coff + 20;
  SectionCount = Get<uint16_t>(File, Coff + 2);
  SectionTable = Optional + Get<uint16_t>(File, Coff + 16);
}

unsigned ImageLayout::FindSection(const ImageBytes &File, uint32_t Flags) const {
  for (unsigned i = 0; i < SectionCount; ++i)
    if ((Get<uint32_t>(File, Section(i) + 36) & Flags) == Flags) return i;
  throw std::runtime_error("no section with flags " + std::to_string(Flags));
}

uint64_t ImageLayout::FileOffset(const ImageBytes &File, uint32_t Rva) const {
  for (unsigned i = 0; i < SectionCount; ++i) {
    const uint32_t Start = Get<uint32_t>(File, Section(i) + 12);
    const uint32_t RawSize = Get<uint32_t>(File, Section(i) + 16);
    // Testing Rva >= Start first keeps the subtraction from wrapping. Bytes beyond the raw size
    // are not in the file, so they end in the throw below.
    if (Rva >= Start && Rva - Start < RawSize) return Get<uint32_t>(File, Section(i) + 20) + (Rva - Start);
  }
  throw std::runtime_error("RVA " + std::to_string(Rva) + " is not in the file");
}

namespace {
// For example, 0x1201 aligned to 0x200 gives 0x1400, while 0x1200 stays as it is.
uint32_t AlignUp(uint32_t Value, uint32_t Alignment) { return (Value + Alignment - 1) / Alignment * Alignment; }
}  // namespace

uint32_t AppendDataSection(ImageBytes &File, const std::vector<uint8_t> &Data) {
  ImageLayout L(File);
  const uint64_t Header = L.Section(L.SectionCount);
  // A section header takes 40 bytes and must end within SizeOfHeaders, or it could overwrite the
  // first section's data.
  if (Header + 40 > Get<uint32_t>(File, L.Optional + 60)) throw std::runtime_error("no room for a section header");
  const uint32_t SectionAlignment = Get<uint32_t>(File, L.Optional + 32);
  const uint32_t FileAlignment = Get<uint32_t>(File, L.Optional + 36);
  // The old SizeOfImage, rounded up, is the first RVA free for a new section.
  const uint32_t Rva = AlignUp(Get<uint32_t>(File, L.Optional + 56), SectionAlignment);
  const uint32_t RawOffset = AlignUp(static_cast<uint32_t>(File.size()), FileAlignment);
  const uint32_t RawSize = AlignUp(static_cast<uint32_t>(Data.size()), FileAlignment);

  File.resize(RawOffset, 0);
  File.insert(File.end(), Data.begin(), Data.end());
  File.resize(RawOffset + RawSize, 0);
  const char Name[8] = {'.', 't', 'e', 's', 't'};
  std::copy(Name, Name + 8, File.begin() + static_cast<std::ptrdiff_t>(Header));
  Put<uint32_t>(File, Header + 8, static_cast<uint32_t>(Data.size()));
  Put<uint32_t>(File, Header + 12, Rva);
  Put<uint32_t>(File, Header + 16, RawSize);
  Put<uint32_t>(File, Header + 20, RawOffset);
  Put<uint32_t>(File, Header + 36, 0xC0000040);  // initialised data, read, write
  Put<uint16_t>(File, L.Coff + 2, L.SectionCount + 1);
  // SizeOfImage must grow to cover the new section, or the loader would find it past the image.
  Put<uint32_t>(File, L.Optional + 56, AlignUp(Rva + static_cast<uint32_t>(Data.size()), SectionAlignment));
  return Rva;
}
