// The unsized path walk and the path utilities on fuzzed bytes. The input lies at the start of a block of
// exactly DEVICE_PATH_SIZE_LIMIT bytes (the rest zero), so a walk that read past the limit would be caught.
// Checked: the size, the copy, the instance walk and the joins agree with one another, and no block is left.
#include <cstring>
#include <vector>

#include "Convert.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "HostFirmware.h"

namespace {

void Free(void *Block) {
  if (Block != nullptr) host::BootServices()->FreePool(Block);
}

void CheckPath(const DEVICE_PATH_TABLES &Tables, EFI_DEVICE_PATH_PROTOCOL *Path) {
  const UINTN Size = PathSize(Path);
  UINTN MeasuredSize = 0, EndOffset = 0;
  const bool Valid = !EFI_ERROR(MeasureDevicePath(Path, DEVICE_PATH_SIZE_LIMIT, &MeasuredSize, &EndOffset).Status);
  CHECK(Valid == (Size != 0) && MeasuredSize == Size);
  CHECK(!Valid || (Size >= 4 && Size <= DEVICE_PATH_SIZE_LIMIT && EndOffset + 4 <= Size));

  EFI_DEVICE_PATH_PROTOCOL *Copy = DuplicatePath(Path, &Tables);
  CHECK((Copy != nullptr) == Valid);
  if (Copy != nullptr) CHECK(host::BlockSize(Copy) == Size && std::memcmp(Copy, Path, Size) == 0);
  Free(Copy);

  // Instances: each is a path of its own, the walk ends, and more than one means a multi-instance path.
  EFI_DEVICE_PATH_PROTOCOL *Walk = Path;
  UINTN Instances = 0;
  while (Walk != nullptr) {
    CHECK(Instances <= Size / 4);
    UINTN InstanceSize = 0;
    EFI_DEVICE_PATH_PROTOCOL *Instance = NextInstance(&Walk, &InstanceSize, &Tables);
    CHECK((Instance != nullptr) == Valid);
    if (Instance == nullptr) break;
    CHECK(PathSize(Instance) == InstanceSize);
    ++Instances;
    Free(Instance);
  }
  CHECK(!Valid || Instances >= 1);
  CHECK(!Valid || IsMultiInstance(Path) == (Instances > 1));

  EFI_DEVICE_PATH_PROTOCOL *Twice = AppendPath(Path, Path, &Tables);
  CHECK(Twice == nullptr || PathSize(Twice) == EndOffset + Size);
  CHECK(!Valid || EndOffset + Size > DEVICE_PATH_SIZE_LIMIT || Twice != nullptr);
  Free(Twice);

  if (Valid) convert::ToText(Tables, Path, Size, false, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static std::vector<uint8_t> Block(DEVICE_PATH_SIZE_LIMIT, 0);
  if (Size == 0 || Size > Block.size()) return 0;
  fuzz::FreshBoot();
  std::memcpy(Block.data(), Data, Size);
  const DEVICE_PATH_TABLES Tables = fuzz::HostTables();
  CheckPath(Tables, reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Block.data()));
  std::memset(Block.data(), 0, Size);
  CHECK(host::Pool().LiveBlocks == 0);
  return 0;
}
