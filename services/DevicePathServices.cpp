// The three standard device-path protocols of DevicePathServices.efi: thin entry points over the whole-path
// conversions and utilities, driving this image's own tables and pool.
#include "DevicePathProtocols.h"
#include "DevicePathText.h"
#include "PoolServices.h"

namespace {

// Built at each call: the boot services are known only once the entry point has run.
DEVICE_PATH_TABLES LibraryTables() {
  // Aggregate initialization fills the fields by position, so this order must match the struct:
  // keyword readers, node writers, node lengths, then the boot services. The callers below hand
  // the result on by address from a local variable, so it lives only as long as the one call.
  return DEVICE_PATH_TABLES{KeywordReaderTable, NodeWriterTable, NodeLengthTable, DriverBootServices};
}

CHAR16 *EFIAPI ConvertDeviceNodeToText(const EFI_DEVICE_PATH_PROTOCOL *DeviceNode, BOOLEAN DisplayOnly,
                                       BOOLEAN AllowShortcuts) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  CHAR16 *Text = nullptr;
  // The protocol's signature has no room for a status, so the one returned here is dropped. Text
  // starts as null, and that is what the caller gets unless the conversion stores a text.
  DeviceNodeToText(DeviceNode, DisplayOnly, AllowShortcuts, &Tables, &Text);
  return Text;
}

CHAR16 *EFIAPI ConvertDevicePathToText(const EFI_DEVICE_PATH_PROTOCOL *DevicePath, BOOLEAN DisplayOnly,
                                       BOOLEAN AllowShortcuts) {
  UINTN Size = 0;
  // The null test must come first, since the measuring call is given the path itself. The caller
  // supplies no size, so the path is measured up to DEVICE_PATH_SIZE_LIMIT before any text is
  // made, and a path that fails this yields null. The measured Size then tells DevicePathToText
  // how far the path reaches.
  if (DevicePath == nullptr || EFI_ERROR(MeasureDevicePath(DevicePath, DEVICE_PATH_SIZE_LIMIT, &Size, nullptr).Status))
    return nullptr;
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  CHAR16 *Text = nullptr;
  DevicePathToText(DevicePath, Size, DisplayOnly, AllowShortcuts, &Tables, &Text);
  return Text;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ConvertTextToDeviceNode(const CHAR16 *TextDeviceNode) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  EFI_DEVICE_PATH_PROTOCOL *Node = nullptr;
  DeviceNodeFromText(TextDeviceNode, &Tables, &Node);
  return Node;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ConvertTextToDevicePath(const CHAR16 *TextDevicePath) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  // The conversion also reports the size of the path it built, but this protocol returns only the
  // pointer, so Size is dropped. A caller who needs it can ask GetDevicePathSize.
  DevicePathFromText(TextDevicePath, &Tables, &Path, &Size);
  return Path;
}

UINTN EFIAPI GetDevicePathSize(const EFI_DEVICE_PATH_PROTOCOL *DevicePath) { return PathSize(DevicePath); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI DuplicateDevicePath(const EFI_DEVICE_PATH_PROTOCOL *DevicePath) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  return DuplicatePath(DevicePath, &Tables);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI AppendDevicePath(const EFI_DEVICE_PATH_PROTOCOL *Src1,
                                                  const EFI_DEVICE_PATH_PROTOCOL *Src2) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  return AppendPath(Src1, Src2, &Tables);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI AppendDeviceNode(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                                                  const EFI_DEVICE_PATH_PROTOCOL *DeviceNode) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  return AppendNode(DevicePath, DeviceNode, &Tables);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI AppendDevicePathInstance(const EFI_DEVICE_PATH_PROTOCOL *DevicePath,
                                                          const EFI_DEVICE_PATH_PROTOCOL *DevicePathInstance) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  return AppendInstance(DevicePath, DevicePathInstance, &Tables);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI GetNextDevicePathInstance(EFI_DEVICE_PATH_PROTOCOL **DevicePathInstance,
                                                           UINTN *DevicePathInstanceSize) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  // Both arguments are passed through by address: the caller's path pointer is moved on to the
  // next instance, so repeated calls with the same variable walk the whole path.
  return NextInstance(DevicePathInstance, DevicePathInstanceSize, &Tables);
}

BOOLEAN EFIAPI IsDevicePathMultiInstance(const EFI_DEVICE_PATH_PROTOCOL *DevicePath) {
  return IsMultiInstance(DevicePath);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI CreateDeviceNode(UINT8 NodeType, UINT8 NodeSubType, UINT16 NodeLength) {
  const DEVICE_PATH_TABLES Tables = LibraryTables();
  return CreateNode(NodeType, NodeSubType, NodeLength, &Tables);
}

}  // namespace

extern "C" {

// Node first, then path. Both members have the same function type, so a swapped pair would still
// compile and convert the wrong thing.
EFI_DEVICE_PATH_TO_TEXT_PROTOCOL DevicePathToTextInterface = {ConvertDeviceNodeToText, ConvertDevicePathToText};

EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL DevicePathFromTextInterface = {ConvertTextToDeviceNode, ConvertTextToDevicePath};

// The order is the protocol's binary layout. The three append functions share one signature, so
// the compiler would not notice if two of them changed places.
EFI_DEVICE_PATH_UTILITIES_PROTOCOL DevicePathUtilitiesInterface = {
    GetDevicePathSize,        DuplicateDevicePath,       AppendDevicePath,          AppendDeviceNode,
    AppendDevicePathInstance, GetNextDevicePathInstance, IsDevicePathMultiInstance, CreateDeviceNode,
};

}  // extern "C"
