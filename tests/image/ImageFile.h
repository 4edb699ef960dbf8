// The real PciDeviceHook.efi as bytes, and the few edits the loader tests make to it: field offsets found
// through its own headers, field writes, and an extra read/write section appended for relocation cases.
#ifndef PCIHOOK_TESTS_IMAGE_FILE_H
#define PCIHOOK_TESTS_IMAGE_FILE_H

#include <cstdint>
#include <vector>

#include "ByteAccess.h"

using ImageBytes = std::vector<uint8_t>;

// The image the build made (PCIHOOK_IMAGE_PATH), read once.
const ImageBytes &RealImage();

// File offsets of the headers of an image whose headers are intact.
struct ImageLayout {
  uint64_t Pe = 0;        // "PE\0\0"
  uint64_t Coff = 0;      // COFF header
  uint64_t Optional = 0;  // optional header
  uint64_t SectionTable = 0;
  uint16_t SectionCount = 0;

  explicit ImageLayout(const ImageBytes &File);
  uint64_t Section(unsigned Index) const { return SectionTable + 40 * uint64_t{Index}; }
  uint64_t Directory(unsigned Index) const { return Optional + 112 + 8 * uint64_t{Index}; }
  // Index of the first section whose characteristics have all of Flags.
  unsigned FindSection(const ImageBytes &File, uint32_t Flags) const;
  // File offset of image byte Rva, which a section must copy from the file.
  uint64_t FileOffset(const ImageBytes &File, uint32_t Rva) const;
};

template <typename T>
T Get(const ImageBytes &File, uint64_t Offset) {
  return bytes::ReadLe<T>(File.data() + Offset);
}
template <typename T>
void Put(ImageBytes &File, uint64_t Offset, T Value) {
  bytes::WriteLe<T>(File.data() + Offset, Value);
}

// Appends an initialised read/write data section holding Data; returns its RVA. The headers must have
// room for one more section header.
uint32_t AppendDataSection(ImageBytes &File, const std::vector<uint8_t> &Data);

constexpr uint32_t kSectionExecute = 0x20000000, kSectionWrite = 0x80000000;
constexpr unsigned kExportDirectory = 0, kImportDirectory = 1, kCertificateDirectory = 4, kRelocationDirectory = 5;

#endif
