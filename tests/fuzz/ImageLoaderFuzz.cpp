// The image loader on arbitrary files: it never reads outside the file or the mapping, and whatever it
// loads lies away from its preferred base, resolves exports inside itself, and unloads.
#include "FuzzCheck.h"
#include "ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  host::LoadedImage Image;
  const host::ImageError Error = host::LoadImage({Data, Size}, Image);
  if (Error) {
    CHECK(Image.Base == nullptr);  // a refused file leaves nothing mapped
    return 0;
  }
  CHECK(reinterpret_cast<uintptr_t>(Image.Base) != Image.PreferredBase);
  CHECK(host::InImage(Image, reinterpret_cast<const void *>(Image.Entry)));
  for (const char *Name : {"ResourceTypeAdjustEnabled", "KeywordReaderTable", "NodeWriterTable", ""}) {
    void *Export = host::FindExport(Image, Name);
    CHECK(Export == nullptr || host::InImage(Image, Export));
  }
  host::UnloadImage(Image);
  return 0;
}
