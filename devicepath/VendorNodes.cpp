// Vendor-defined nodes: the generic VenHw/VenMsg/VenMedia forms, and the messaging GUIDs with text forms of
// their own (terminal types, UART flow control, SAS, debug port).
#include "VendorNodes.h"

#include "ByteAccess.h"
#include "Guids.h"
#include "NodeLayout.h"
#include "StorageNodes.h"
#include "TextAccumulatorRoom.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr EFI_GUID PcAnsiGuid = PC_ANSI_TERMINAL_GUID;
constexpr EFI_GUID Vt100Guid = VT100_TERMINAL_GUID;
constexpr EFI_GUID Vt100PlusGuid = VT100_PLUS_TERMINAL_GUID;
constexpr EFI_GUID VtUtf8Guid = VT_UTF8_TERMINAL_GUID;
constexpr EFI_GUID FlowControlGuid = UART_FLOW_CONTROL_GUID;
constexpr EFI_GUID SasGuid = SAS_DEVICE_GUID;
constexpr EFI_GUID DebugPortGuid = DEBUG_PORT_GUID;

// Length is 16 bits and counts the 20 bytes before the data.
constexpr UINTN VendorDataLimit = 0xFFFF - sizeof(VENDOR_DEVICE_PATH);
// Two digits a byte, the last byte possibly from one digit.
constexpr UINTN VendorDigitLimit = 2 * VendorDataLimit;

constexpr UINT32 FlowControlMask = 3;
constexpr UINT32 FlowControlHardware = 1;
constexpr UINT32 FlowControlXonXoff = 2;

// A messaging vendor node of the GUID with its fields after it zero; every vendor layout starts with the
// vendor node's.
template <typename Layout = VENDOR_DEVICE_PATH>
Layout *NewMessagingVendorNode(const EFI_GUID &Guid) {
  auto *Node = NewNode<Layout>(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP);
  if (Node != nullptr) StoreGuid(reinterpret_cast<VENDOR_DEVICE_PATH *>(Node)->Guid, Guid);
  return Node;
}

// The Length a short form reads; the generic form needs only the GUID.
UINTN ShortFormLength(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN AllowShortcuts) {
  if (Node->Type != MESSAGING_DEVICE_PATH || !AllowShortcuts) return sizeof(VENDOR_DEVICE_PATH);
  const UINT8 *Guid = As<VENDOR_DEVICE_PATH>(Node)->Guid;
  // The terminal and debug-port forms show no field past the GUID.
  if (SameGuid(Guid, FlowControlGuid)) return sizeof(UART_FLOW_CONTROL_DEVICE_PATH);
  if (SameGuid(Guid, SasGuid)) return sizeof(SAS_DEVICE_PATH);
  return sizeof(VENDOR_DEVICE_PATH);
}

void AppendSas(TEXT_ACCUMULATOR *Accumulator, const SAS_DEVICE_PATH *Sas) {
  AppendFormatted(Accumulator, u"SAS(0x%lx,0x%lx,0x%x,", bytes::ReadLe<UINT64>(Sas->SasAddress),
                  bytes::ReadLe<UINT64>(Sas->Lun), static_cast<UINT32>(bytes::ReadLe<UINT16>(Sas->RelativeTargetPort)));
  devicepath::SasTopologyToText(Accumulator, bytes::ReadLe<UINT16>(Sas->DeviceTopology));
  AppendFormatted(Accumulator, u",0x%x)", bytes::ReadLe<UINT32>(Sas->Reserved));
}

// The short form of a messaging node's GUID; false when it has none, so the generic form is written.
bool AppendShortForm(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  // Its caller checks the Length against ShortFormLength; a node handed over directly is checked here too.
  if (LengthOf(Node) < ShortFormLength(Node, TRUE)) return false;
  const UINT8 *Guid = As<VENDOR_DEVICE_PATH>(Node)->Guid;
  const CHAR16 *Plain = nullptr;
  if (SameGuid(Guid, PcAnsiGuid)) {
    Plain = u"VenPcAnsi()";
  } else if (SameGuid(Guid, Vt100Guid)) {
    Plain = u"VenVt100()";
  } else if (SameGuid(Guid, Vt100PlusGuid)) {
    Plain = u"VenVt100Plus()";
  } else if (SameGuid(Guid, VtUtf8Guid)) {
    Plain = u"VenUtf8()";
  } else if (SameGuid(Guid, FlowControlGuid)) {
    const UINT32 Map = bytes::ReadLe<UINT32>(As<UART_FLOW_CONTROL_DEVICE_PATH>(Node)->FlowControlMap);
    const CHAR16 *Word = nullptr;
    switch (Map & FlowControlMask) {
      case 0:
        Word = u"None";
        break;
      case FlowControlHardware:
        Word = u"Hardware";
        break;
      case FlowControlXonXoff:
        Word = u"XonXoff";
        break;
      default:
        // Both bits set has no word; the generic form keeps the node in the text.
        return false;
    }
    AppendFormatted(Accumulator, u"UartFlowCtrl(%s)", Word);
    return true;
  } else if (SameGuid(Guid, SasGuid)) {
    AppendSas(Accumulator, As<SAS_DEVICE_PATH>(Node));
    return true;
  } else if (SameGuid(Guid, DebugPortGuid)) {
    Plain = u"DebugPort()";
  } else {
    return false;
  }
  AppendFormatted(Accumulator, Plain);
  return true;
}

}  // namespace

namespace devicepath {

// A vendor node of the given kind from "Guid,HexData"; NULL when it cannot be created or the data would not
// fit its Length.
EFI_DEVICE_PATH_PROTOCOL *VendorNodeFromText(CHAR16 *ParameterText, UINT8 Type, UINT8 SubType) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *GuidText = NextParameter(&Cursor);
  const CHAR16 *DataText = NextParameter(&Cursor);
  // Refused rather than cut: a shorter node would silently lose the data the text gives.
  const UINTN Digits = BoundedLength(DataText, VendorDigitLimit + 1);
  if (Digits > VendorDigitLimit) return nullptr;
  const UINTN DataSize = (Digits + 1) / 2;
  auto *Node = NewNode<VENDOR_DEVICE_PATH>(Type, SubType, sizeof(VENDOR_DEVICE_PATH) + DataSize);
  if (Node == nullptr) return nullptr;
  // A malformed GUID, or data with an odd digit count or a non-hex digit, leaves the zeros NewDeviceNode wrote.
  ScanGuid(GuidText, Node->Guid);
  ScanHexBytes(DataText, 2 * DataSize, Tail(Node), DataSize);
  return Done(Node);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenHwFromText(CHAR16 *ParameterText) {
  return VendorNodeFromText(ParameterText, HARDWARE_DEVICE_PATH, HW_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenMsgFromText(CHAR16 *ParameterText) {
  return VendorNodeFromText(ParameterText, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenMediaFromText(CHAR16 *ParameterText) {
  return VendorNodeFromText(ParameterText, MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenPcAnsiFromText(CHAR16 *) { return Done(NewMessagingVendorNode(PcAnsiGuid)); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenVt100FromText(CHAR16 *) { return Done(NewMessagingVendorNode(Vt100Guid)); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenVt100PlusFromText(CHAR16 *) { return Done(NewMessagingVendorNode(Vt100PlusGuid)); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenUtf8FromText(CHAR16 *) { return Done(NewMessagingVendorNode(VtUtf8Guid)); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI DebugPortFromText(CHAR16 *) { return Done(NewMessagingVendorNode(DebugPortGuid)); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI UartFlowCtrlFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *Word = NextParameter(&Cursor);
  auto *Node = NewMessagingVendorNode<UART_FLOW_CONTROL_DEVICE_PATH>(FlowControlGuid);
  if (Node == nullptr) return nullptr;
  UINT32 Map = 0;
  // "None" reads as any other text does; it is matched so that the scan observer sees it taken whole.
  if (MatchWord(Word, u"None")) {
    Map = 0;
  } else if (MatchWord(Word, u"XonXoff")) {
    Map = FlowControlXonXoff;
  } else if (MatchWord(Word, u"Hardware")) {
    Map = FlowControlHardware;
  }
  bytes::WriteLe(Node->FlowControlMap, Map);
  return Done(Node);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI SasFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *AddressText = NextParameter(&Cursor);
  const CHAR16 *LunText = NextParameter(&Cursor);
  const CHAR16 *RelativeTargetPortText = NextParameter(&Cursor);
  const CHAR16 *SasSataText = NextParameter(&Cursor);
  const CHAR16 *LocationText = NextParameter(&Cursor);
  const CHAR16 *ConnectText = NextParameter(&Cursor);
  const CHAR16 *DriveBayText = NextParameter(&Cursor);
  const CHAR16 *ReservedText = NextParameter(&Cursor);
  SAS_DEVICE_PATH *Sas = NewMessagingVendorNode<SAS_DEVICE_PATH>(SasGuid);
  if (Sas == nullptr) return nullptr;
  ScanNumber64(AddressText, Sas->SasAddress);
  ScanNumber64(LunText, Sas->Lun);
  bytes::WriteLe(Sas->RelativeTargetPort, devicepath::FieldNumber<UINT16>(RelativeTargetPortText));
  bytes::WriteLe(Sas->DeviceTopology, SasTopologyFromText(SasSataText, LocationText, ConnectText, DriveBayText));
  bytes::WriteLe(Sas->Reserved, devicepath::FieldNumber<UINT32>(ReservedText));
  return Done(Sas);
}

VOID EFIAPI VendorToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN,
                         BOOLEAN AllowShortcuts) {
  if (Node->Type == MESSAGING_DEVICE_PATH && AllowShortcuts && AppendShortForm(Accumulator, Node)) return;
  const CHAR16 *Kind = u"Msg";
  switch (Node->Type) {
    case HARDWARE_DEVICE_PATH:
      Kind = u"Hw";
      break;
    case MEDIA_DEVICE_PATH:
      Kind = u"Media";
      break;
    default:
      break;
  }
  const UINT8 *Bytes = BytesOf(Node);
  AppendFormatted(Accumulator, u"Ven%s(%g", Kind, As<VENDOR_DEVICE_PATH>(Node)->Guid);
  const UINT16 Length = LengthOf(Node);
  const UINTN DataSize = Length > sizeof(VENDOR_DEVICE_PATH) ? Length - sizeof(VENDOR_DEVICE_PATH) : 0;
  CHAR16 *To = text::BeginPiece(Accumulator, sizeof(",)") + 2 * DataSize);
  if (To == nullptr) return;
  if (DataSize != 0) *To++ = u',';
  To = text::PutHexBytes(To, Bytes + sizeof(VENDOR_DEVICE_PATH), DataSize);
  *To++ = u')';
  text::EndPiece(Accumulator, To);
}

// The GUID is all the writer needs: a node too short for its GUID's short form is written in the generic
// VenMsg form, which reads back to the same bytes and still names the node's kind.
BOOLEAN EFIAPI VendorLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  return LengthOf(Node) >= sizeof(VENDOR_DEVICE_PATH) ? TRUE : FALSE;
}

}  // namespace devicepath
