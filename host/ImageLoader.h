// Loads PciDeviceHook.efi into this process the way firmware does: checks every header field it relies on,
// maps the image away from its preferred base (so relocation always runs), applies the base relocations,
// protects each section's pages (never writable and executable at once) and resolves exports by name. A
// signed image's certificate table is never mapped: it must lie in the file, clear of the headers and sections.
#ifndef PCIHOOK_HOST_IMAGE_LOADER_H
#define PCIHOOK_HOST_IMAGE_LOADER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "FirmwareTables.h"

namespace host {

// Why a file was refused: the check that failed and the file offset of the field or data it examined, or
// why the file could not be read at all (then the message names the file, and there is no offset).
struct ImageError {
  std::string Message;  // empty when the image loaded
  uint64_t Offset = 0;
  bool InFile = true;  // whether Offset names a place in the file
  explicit operator bool() const { return !Message.empty(); }
};

// "message (file offset 0x...)" for reports, the message alone when the file was never read.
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
// Reads only a regular file of at most FileLimit bytes: a directory, a stream or a device is refused
// before anything is read from it.
ImageError LoadImageFile(const std::string &Path, LoadedImage &Image);
inline constexpr uint64_t FileLimit = uint64_t{64} << 20;

// The address of the export named Name, or nullptr when the image exports no such name.
void *FindExport(const LoadedImage &Image, std::string_view Name);

// Whether Address lies inside the mapped image.
bool InImage(const LoadedImage &Image, const void *Address);

// Releases the mapping and empties Image; an empty Image is left alone.
void UnloadImage(LoadedImage &Image);

}  // namespace host

#endif
