// Messaging wireless nodes: Bluetooth(...), Wi-Fi(...) and BluetoothLE(...).
#include "WirelessNodes.h"

#include "NodeLayout.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr UINTN AddressSize = 6;
constexpr UINTN SsidSize = sizeof(WIFI_DEVICE_PATH::SSId);

// Exactly 12 hex digits; text that does not start with them leaves the zero address.
void ScanAddress(const CHAR16 *Text, UINT8 *Address) { ScanHexBytes(Text, 2 * AddressSize, Address, AddressSize); }

}  // namespace

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI BluetoothFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *AddressText = NextParameter(&Cursor);
  auto *Node = NewNode<BLUETOOTH_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP);
  if (Node == nullptr) return nullptr;
  ScanAddress(AddressText, Node->BD_ADDR);
  return Done(Node);
}

VOID EFIAPI BluetoothToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN, BOOLEAN) {
  const UINT8 *A = As<BLUETOOTH_DEVICE_PATH>(Header)->BD_ADDR;
  AppendFormatted(Accumulator, u"Bluetooth(%02x%02x%02x%02x%02x%02x)", UINT32{A[0]}, UINT32{A[1]}, UINT32{A[2]},
                  UINT32{A[3]}, UINT32{A[4]}, UINT32{A[5]});
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI WiFiFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  CHAR16 *Name = NextParameter(&Cursor);
  auto *Node = NewNode<WIFI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_WIFI_DP);
  if (Node == nullptr) return nullptr;
  // A longer name is cut after its 32nd character, in the caller's text as well.
  const UINTN Length = BoundedLength(Name, SsidSize + 1);
  if (Length > SsidSize) Name[SsidSize] = 0;
  const UINTN Kept = Length > SsidSize ? SsidSize : Length;
  StoreNarrow(Node->SSId, Name, Kept);
  return Done(Node);
}

VOID EFIAPI WiFiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN, BOOLEAN) {
  // A copy with a zero byte after it, so that a name of all 32 bytes ends too.
  CHAR8 Name[SsidSize + 1];
  CopyBytes(Name, As<WIFI_DEVICE_PATH>(Header)->SSId, SsidSize);
  Name[SsidSize] = 0;
  AppendFormatted(Accumulator, u"Wi-Fi(%a)", Name);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI BluetoothLeFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *AddressText = NextParameter(&Cursor);
  const CHAR16 *TypeText = NextParameter(&Cursor);
  auto *Node = NewNode<BLUETOOTH_LE_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP);
  if (Node == nullptr) return nullptr;
  Node->AddressType = devicepath::FieldNumber<UINT8>(TypeText);
  ScanAddress(AddressText, Node->Address);
  return Done(Node);
}

VOID EFIAPI BluetoothLeToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN, BOOLEAN) {
  const auto *Node = As<BLUETOOTH_LE_DEVICE_PATH>(Header);
  const UINT8 *A = Node->Address;
  AppendFormatted(Accumulator, u"BluetoothLE(%02x%02x%02x%02x%02x%02x,0x%02x)", UINT32{A[0]}, UINT32{A[1]},
                  UINT32{A[2]}, UINT32{A[3]}, UINT32{A[4]}, UINT32{A[5]}, UINT32{Node->AddressType});
}

}  // namespace devicepath
