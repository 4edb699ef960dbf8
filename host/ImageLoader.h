// Loads PciDeviceHook.efi into this process the way firmware does: checks every header field it relies on,
// maps the image away from its preferred base (so relocation always runs), applies the base relocations,
// protects each section's pages (never writable and executable at once) and resolves exports by name.
#ifndef PCIHOOK_HOST_IMAGE_LOADER_H
#define PCIHOOK_HOST_IMAGE_LOADER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "FirmwareTables.h"

namespace host {

// Why a file was refused: the check that failed and the file offset of the field or data it examined.
struct ImageError {
  std::string Message;  // empty when the image loaded
  uint64_t Offset = 0;
  explicit operator bool() const { return !Message.empty(); }
};

// "message (file offset 0x...)" for reports.
std::string Describe(const ImageError &Error);

// An image mapped into this process. Unload it once; a default LoadedImage holds nothing.
struct LoadedImage {
  uint8_t *Base = nullptr;     // where the image lies; never its preferred base
  size_t Size = 0;             // SizeOfImage
  size_t MappedSize = 0;       // Size rounded up to whole pages
  uint64_t PreferredBase = 0;  // ImageBase from the optional header
  EFI_IMAGE_ENTRY_POINT Entry = nullptr;
  uint32_t ExportDirectory = 0;  // RVA of the checked export directory, 0 when there is none
};

// Image must be empty (unloaded); on failure nothing stays mapped and Image is left empty.
ImageError LoadImage(std::span<const uint8_t> File, LoadedImage &Image);
ImageError LoadImageFile(const std::string &Path, LoadedImage &Image);

// The address of the export named Name, or nullptr when the image exports no such name.
void *FindExport(const LoadedImage &Image, std::string_view Name);

// Whether Address lies inside the mapped image.
bool InImage(const LoadedImage &Image, const void *Address);

// Releases the mapping and empties Image; an empty Image is left alone.
void UnloadImage(LoadedImage &Image);

}  // namespace host

#endif
