// The generic text forms: Path(Type,SubType,Data) and the five forms with a fixed Type, for nodes of any
// kind given as raw data bytes.
#include "GenericNodes.h"
#include "NodeLayout.h"
#include "TextScan.h"

namespace {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);
// Two digits per byte; a final odd digit is ignored, so one more digit still fits.
constexpr UINTN DataDigitLimit = 2 * GENERIC_NODE_DATA_LIMIT + 1;

}  // namespace

extern "C" EFI_DEVICE_PATH_PROTOCOL *GenericNodeFromText(UINT8 Type, CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *SubTypeText = NextParameter(&Cursor);
  const CHAR16 *DataText = NextParameter(&Cursor);
  // Refused rather than cut: a shorter node would silently lose the data the text gives.
  const UINTN Digits = BoundedLength(DataText, DataDigitLimit + 1);
  if (Digits > DataDigitLimit) return nullptr;
  const UINTN DataSize = Digits / 2;
  const auto SubType = devicepath::FieldNumber<UINT8>(SubTypeText);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(Type, SubType, static_cast<UINT16>(HeaderSize + DataSize));
  if (Node == nullptr) return nullptr;
  // Data that is not all hex digits leaves the zero bytes NewDeviceNode wrote.
  ScanHexBytes(DataText, 2 * DataSize, reinterpret_cast<UINT8 *>(Node) + HeaderSize, DataSize);
  return Node;
}

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PathFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const auto Type = devicepath::FieldNumber<UINT8>(NextParameter(&Cursor));
  return GenericNodeFromText(Type, Cursor);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI HardwarePathFromText(CHAR16 *ParameterText) {
  return GenericNodeFromText(HARDWARE_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiPathFromText(CHAR16 *ParameterText) {
  return GenericNodeFromText(ACPI_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI MsgFromText(CHAR16 *ParameterText) {
  return GenericNodeFromText(MESSAGING_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI MediaPathFromText(CHAR16 *ParameterText) {
  return GenericNodeFromText(MEDIA_DEVICE_PATH, ParameterText);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI BbsPathFromText(CHAR16 *ParameterText) {
  return GenericNodeFromText(BBS_DEVICE_PATH, ParameterText);
}

}  // namespace devicepath
