// Messaging network nodes: MAC(...), IPv4(...), IPv6(...), iSCSI(...), Vlan(...), Dns(...) and Uri(...).
// Their text arrives from networks and boot configuration, so every length is bounded before it sizes a
// node, and the writers read no byte past the node's Length, whatever it holds.
#include "NetworkNodes.h"

#include "ByteAccess.h"
#include "NodeLayout.h"
#include "NumberNodes.h"
#include "PoolServices.h"
#include "TextAccumulatorRoom.h"
#include "TextScan.h"

using namespace devicepath;
using text::PutHex;
using text::PutWord;

namespace {

constexpr UINTN MaxNodeLength = 0xFFFF;
// Largest target name whose node (18 fixed bytes, the name, its zero byte) fits the 16-bit Length.
constexpr UINTN IscsiNameLimit = MaxNodeLength - sizeof(ISCSI_DEVICE_PATH) - 1;
// Most DNS entries a node can hold.
constexpr UINTN DnsEntryLimit = (MaxNodeLength - sizeof(DNS_DEVICE_PATH)) / DNS_ENTRY_SIZE;
// Longer URI text keeps this many characters: the most a node can hold.
constexpr UINTN UriLimit = MaxNodeLength - sizeof(URI_DEVICE_PATH);

// Bytes up to the first zero byte, or all Room of them when none is zero.
UINTN NarrowLength(const UINT8 *Text, UINTN Room) {
  UINTN Length = 0;
  while (Length < Room && Text[Length] != 0) ++Length;
  return Length;
}

bool HoldsByte(const UINT8 *Text, UINTN Count, UINT8 Byte) {
  for (UINTN i = 0; i < Count; ++i)
    if (Text[i] == Byte) return true;
  return false;
}

// The writers build their text in one piece of room (text::BeginPiece): addresses are many short numbers,
// and a pass of the print engine for each would cost more than the digits.

// Four decimal bytes joined by '.': at most 15 characters.
constexpr UINTN Ipv4TextLimit = 15;

CHAR16 *PutIpv4Address(CHAR16 *To, const UINT8 *Address) {
  for (UINTN i = 0; i < 4; ++i) {
    if (i != 0) *To++ = u'.';
    To = text::PutDecimal(To, Address[i]);
  }
  return To;
}

// "TCP", "UDP" or the number: at most 6 characters.
CHAR16 *PutProtocol(CHAR16 *To, UINT16 Protocol) {
  if (Protocol == IP_PROTOCOL_TCP) return PutWord(To, u"TCP");
  if (Protocol == IP_PROTOCOL_UDP) return PutWord(To, u"UDP");
  return PutHex(PutWord(To, u"0x"), Protocol);
}

// A digest's bit when its text is "CRC32C". "None" reads as any other text does; it is matched so that the
// scan observer sees it taken whole.
UINT16 DigestBit(const CHAR16 *Text, UINT16 Bit) {
  if (MatchWord(Text, u"None")) return 0;
  return MatchWord(Text, u"CRC32C") ? Bit : 0;
}

// Every other origin text reads as stateful; the word itself is matched so that the scan observer sees it
// taken whole.
UINT8 StatefulOrigin(const CHAR16 *Text) {
  (void)MatchWord(Text, u"StatefulAutoConfigure");
  return 2;
}

// A MAC address of interface type 0 or 1 has 6 bytes; other types use all 32.
UINTN MacAddressSize(UINT8 IfType) { return IfType <= 1 ? 6 : sizeof(MAC_ADDR_DEVICE_PATH::MacAddress); }

// 17 for exactly "UDP", 6 for exactly "TCP", otherwise ScanNumber(Text).
UINTN ScanIpProtocol(const CHAR16 *Text) {
  if (MatchWord(Text, u"UDP")) return IP_PROTOCOL_UDP;
  if (MatchWord(Text, u"TCP")) return IP_PROTOCOL_TCP;
  return ScanNumber(Text);
}

// The 16 bytes as eight groups of four hex digits joined by ':', nothing dropped or compressed: 39
// characters.
constexpr UINTN Ipv6TextLimit = 39;

CHAR16 *PutIpv6Address(CHAR16 *To, const UINT8 *Address) {
  for (UINTN Group = 0; Group < 8; ++Group) {
    if (Group != 0) *To++ = u':';
    To = text::PutHexBytes(To, Address + 2 * Group, 2);
  }
  return To;
}

}  // namespace

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI MacFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *AddressText = NextParameter(&Cursor);
  const CHAR16 *TypeText = NextParameter(&Cursor);
  auto *Node = NewNode<MAC_ADDR_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP);
  if (Node == nullptr) return nullptr;
  Node->IfType = devicepath::FieldNumber<UINT8>(TypeText);
  // An address without the full count of digits leaves the zero bytes.
  const UINTN Size = MacAddressSize(Node->IfType);
  ScanHexBytes(AddressText, 2 * Size, Node->MacAddress, Size);
  return Done(Node);
}

VOID EFIAPI MacToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN, BOOLEAN) {
  const auto *Node = As<MAC_ADDR_DEVICE_PATH>(Header);
  const UINTN Size = MacAddressSize(Node->IfType);
  CHAR16 *To = text::BeginPiece(Accumulator, sizeof("MAC(,0xFF)") + 2 * Size);
  if (To == nullptr) return;
  To = text::PutHexBytes(PutWord(To, u"MAC("), Node->MacAddress, Size);
  To = PutHex(PutWord(To, u",0x"), Node->IfType);
  *To++ = u')';
  text::EndPiece(Accumulator, To);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI Ipv4FromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *RemoteText = NextParameter(&Cursor);
  const CHAR16 *ProtocolText = NextParameter(&Cursor);
  const CHAR16 *TypeText = NextParameter(&Cursor);
  const CHAR16 *LocalText = NextParameter(&Cursor);
  const CHAR16 *GatewayText = NextParameter(&Cursor);
  const CHAR16 *MaskText = NextParameter(&Cursor);
  auto *Node = NewNode<IPV4_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_IPV4_DP);
  if (Node == nullptr) return nullptr;
  // An address that does not scan stays zero; the text carries no ports, so they stay zero too.
  ScanIpv4Address(RemoteText, Node->RemoteIpAddress);
  bytes::WriteLe(Node->Protocol, static_cast<UINT16>(ScanIpProtocol(ProtocolText)));
  ReportKeptBits(ProtocolText, 16);
  // "DHCP" reads as any other text does; it is matched so that the scan observer sees it taken whole.
  Node->StaticIpAddress = !MatchWord(TypeText, u"DHCP") && MatchWord(TypeText, u"Static") ? 1 : 0;
  ScanIpv4Address(LocalText, Node->LocalIpAddress);
  // Gateway and mask come as a pair: one without the other is not stored.
  if (*GatewayText != 0 && *MaskText != 0) {
    ScanIpv4Address(GatewayText, Node->GatewayIpAddress);
    ScanIpv4Address(MaskText, Node->SubnetMask);
  }
  return Done(Node);
}

VOID EFIAPI Ipv4ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN DisplayOnly,
                       BOOLEAN) {
  const auto *Node = As<IPV4_DEVICE_PATH>(Header);
  CHAR16 *To = text::BeginPiece(Accumulator, sizeof("IPv4(,0xFFFF,Static,,,)") + 4 * Ipv4TextLimit);
  if (To == nullptr) return;
  To = PutIpv4Address(PutWord(To, u"IPv4("), Node->RemoteIpAddress);
  if (!DisplayOnly) {
    *To++ = u',';
    To = PutProtocol(To, bytes::ReadLe<UINT16>(Node->Protocol));
    To = PutWord(To, Node->StaticIpAddress != 0 ? u",Static," : u",DHCP,");
    To = PutIpv4Address(To, Node->LocalIpAddress);
    // A node of the shorter layout has no gateway or mask.
    if (LengthOf(Header) == sizeof(IPV4_DEVICE_PATH)) {
      *To++ = u',';
      To = PutIpv4Address(To, Node->GatewayIpAddress);
      *To++ = u',';
      To = PutIpv4Address(To, Node->SubnetMask);
    }
  }
  *To++ = u')';
  text::EndPiece(Accumulator, To);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI Ipv6FromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *RemoteText = NextParameter(&Cursor);
  const CHAR16 *ProtocolText = NextParameter(&Cursor);
  const CHAR16 *OriginText = NextParameter(&Cursor);
  const CHAR16 *LocalText = NextParameter(&Cursor);
  const CHAR16 *PrefixText = NextParameter(&Cursor);
  const CHAR16 *GatewayText = NextParameter(&Cursor);
  auto *Node = NewNode<IPV6_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_IPV6_DP);
  if (Node == nullptr) return nullptr;
  ScanIpv6Address(RemoteText, Node->RemoteIpAddress);
  bytes::WriteLe(Node->Protocol, static_cast<UINT16>(ScanIpProtocol(ProtocolText)));
  ReportKeptBits(ProtocolText, 16);
  if (MatchWord(OriginText, u"Static"))
    Node->IpAddressOrigin = 0;
  else if (MatchWord(OriginText, u"StatelessAutoConfigure"))
    Node->IpAddressOrigin = 1;
  else
    Node->IpAddressOrigin = StatefulOrigin(OriginText);
  ScanIpv6Address(LocalText, Node->LocalIpAddress);
  if (*PrefixText != 0 && *GatewayText != 0) {
    ScanIpv6Address(GatewayText, Node->GatewayIpAddress);
    Node->PrefixLength = devicepath::FieldNumber<UINT8>(PrefixText);
  }
  return Done(Node);
}

VOID EFIAPI Ipv6ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN DisplayOnly,
                       BOOLEAN) {
  const auto *Node = As<IPV6_DEVICE_PATH>(Header);
  CHAR16 *To = text::BeginPiece(Accumulator, sizeof("IPv6(,0xFFFF,StatelessAutoConfigure,,0xFF,)") + 3 * Ipv6TextLimit);
  if (To == nullptr) return;
  To = PutIpv6Address(PutWord(To, u"IPv6("), Node->RemoteIpAddress);
  if (!DisplayOnly) {
    *To++ = u',';
    To = PutProtocol(To, bytes::ReadLe<UINT16>(Node->Protocol));
    To = PutWord(To, Node->IpAddressOrigin == 0   ? u",Static,"
                     : Node->IpAddressOrigin == 1 ? u",StatelessAutoConfigure,"
                                                  : u",StatefulAutoConfigure,");
    To = PutIpv6Address(To, Node->LocalIpAddress);
    // A node of the shorter layout has no prefix length or gateway.
    if (LengthOf(Header) == sizeof(IPV6_DEVICE_PATH)) {
      To = PutHex(PutWord(To, u",0x"), Node->PrefixLength);
      *To++ = u',';
      To = PutIpv6Address(To, Node->GatewayIpAddress);
    }
  }
  *To++ = u')';
  text::EndPiece(Accumulator, To);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI IscsiFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *NameText = NextParameter(&Cursor);
  const CHAR16 *TagText = NextParameter(&Cursor);
  const CHAR16 *LunText = NextParameter(&Cursor);
  const CHAR16 *HeaderDigestText = NextParameter(&Cursor);
  const CHAR16 *DataDigestText = NextParameter(&Cursor);
  const CHAR16 *AuthenticationText = NextParameter(&Cursor);
  const CHAR16 *ProtocolText = NextParameter(&Cursor);
  // Refused rather than cut: a shorter name would name another target.
  const UINTN NameLength = BoundedLength(NameText, IscsiNameLimit + 1);
  if (NameLength > IscsiNameLimit) return nullptr;
  auto *Node =
      NewNode<ISCSI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, sizeof(ISCSI_DEVICE_PATH) + NameLength + 1);
  if (Node == nullptr) return nullptr;
  // The zero byte after the name is NewDeviceNode's.
  StoreNarrow(Tail(Node), NameText, NameLength);
  bytes::WriteLe(Node->TargetPortalGroupTag, devicepath::FieldNumber<UINT16>(TagText));
  UINT8 Lun[8];
  ScanNumber64(LunText, Lun);
  bytes::WriteBe(Node->Lun, bytes::ReadLe<UINT64>(Lun));
  UINT16 LoginOption = DigestBit(HeaderDigestText, ISCSI_LOGIN_HEADER_DIGEST_CRC32C) |
                       DigestBit(DataDigestText, ISCSI_LOGIN_DATA_DIGEST_CRC32C);
  if (MatchWord(AuthenticationText, u"None")) LoginOption |= ISCSI_LOGIN_AUTH_NONE;
  if (MatchWord(AuthenticationText, u"CHAP_UNI")) LoginOption |= ISCSI_LOGIN_AUTH_CHAP_UNI;
  (void)MatchWord(AuthenticationText, u"CHAP_BI");  // as any other text, but seen taken whole
  bytes::WriteLe(Node->LoginOption, LoginOption);
  const bool Tcp = *ProtocolText == 0 || MatchWord(ProtocolText, u"TCP");
  bytes::WriteLe(Node->NetworkProtocol, static_cast<UINT16>(Tcp ? 0 : 1));
  return Done(Node);
}

VOID EFIAPI IscsiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN, BOOLEAN) {
  const auto *Node = As<ISCSI_DEVICE_PATH>(Header);
  const UINT16 Length = LengthOf(Header);
  // The name ends at its zero byte or, in a node without one, at the node's end.
  const UINT8 *Name = BytesOf(Header) + sizeof(ISCSI_DEVICE_PATH);
  const UINTN NameLength =
      NarrowLength(Name, Length > sizeof(ISCSI_DEVICE_PATH) ? Length - sizeof(ISCSI_DEVICE_PATH) : 0);
  AppendFormatted(Accumulator, u"iSCSI(%.*a,0x%x,0x", UINT64{NameLength}, reinterpret_cast<const CHAR8 *>(Name),
                  UINT32{bytes::ReadLe<UINT16>(Node->TargetPortalGroupTag)});
  CHAR16 *To = text::BeginPiece(Accumulator, 2 * sizeof(Node->Lun) + sizeof(",CRC32C,CRC32C,CHAP_UNI,reserved)"));
  if (To == nullptr) return;
  // All 16 digits, most significant first, so that they read back as the one number.
  To = text::PutHexBytes(To, Node->Lun, sizeof(Node->Lun));
  const UINT16 LoginOption = bytes::ReadLe<UINT16>(Node->LoginOption);
  To = PutWord(To, (LoginOption & ISCSI_LOGIN_HEADER_DIGEST_CRC32C) != 0 ? u",CRC32C" : u",None");
  To = PutWord(To, (LoginOption & ISCSI_LOGIN_DATA_DIGEST_CRC32C) != 0 ? u",CRC32C" : u",None");
  To = PutWord(To, (LoginOption & ISCSI_LOGIN_AUTH_NONE) != 0       ? u",None"
                   : (LoginOption & ISCSI_LOGIN_AUTH_CHAP_UNI) != 0 ? u",CHAP_UNI"
                                                                    : u",CHAP_BI");
  To = PutWord(To, bytes::ReadLe<UINT16>(Node->NetworkProtocol) == 0 ? u",TCP)" : u",reserved)");
  text::EndPiece(Accumulator, To);
}

// The name must fill the node up to one zero byte in its last place, and hold no comma (the reader would
// end the name there): otherwise the text would not give back the node.
BOOLEAN EFIAPI IscsiLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const UINTN NameRoom = LengthOf(Node) - sizeof(ISCSI_DEVICE_PATH);
  const UINT8 *Name = BytesOf(Node) + sizeof(ISCSI_DEVICE_PATH);
  const UINTN NameLength = NarrowLength(Name, NameRoom);
  return NameLength + 1 == NameRoom && !HoldsByte(Name, NameLength, ',');
}

// The VLAN identifier in decimal.
DEVICEPATH_NUMBER_NODE(VlanFromText, VlanToText, VLAN_DEVICE_PATH, MESSAGING_DEVICE_PATH, MSG_VLAN_DP, u"Vlan(%lu)",
                       NUMBER_FIELD(VlanId, AnyRadix))

EFI_DEVICE_PATH_PROTOCOL *EFIAPI DnsFromText(CHAR16 *ParameterText) {
  // Counted on a copy of the whole text, since splitting writes NULs over the commas that the entries are read
  // from below. Only a copy that cannot be made gives no node: each address scan keeps its own length limit.
  UINTN TextLength = 0;
  while (ParameterText[TextLength] != 0) ++TextLength;
  UINTN CopySize = 0;
  if (__builtin_add_overflow(TextLength, 1, &CopySize) || __builtin_mul_overflow(CopySize, sizeof(CHAR16), &CopySize))
    return nullptr;
  auto *Copy = static_cast<CHAR16 *>(DuplicateBuffer(CopySize, ParameterText));
  if (Copy == nullptr) return nullptr;
  UINTN Count = 0;
  for (CHAR16 *Cursor = Copy; *Cursor != 0; ++Count) NextParameter(&Cursor);
  FreeBuffer(Copy);
  // Refused rather than cut: a shorter list would silently drop servers.
  if (Count == 0 || Count > DnsEntryLimit) return nullptr;
  auto *Node =
      NewNode<DNS_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_DNS_DP, sizeof(DNS_DEVICE_PATH) + DNS_ENTRY_SIZE * Count);
  if (Node == nullptr) return nullptr;
  // One family for the whole list: the first '.' or ':' of the text decides.
  const CHAR16 *Mark = ParameterText;
  while (*Mark != 0 && *Mark != u'.' && *Mark != u':') ++Mark;
  Node->IsIPv6 = *Mark == u':' ? 1 : 0;
  UINT8 *Entry = Tail(Node);
  CHAR16 *Cursor = ParameterText;
  for (UINTN k = 0; k < Count; ++k, Entry += DNS_ENTRY_SIZE) {
    const CHAR16 *AddressText = NextParameter(&Cursor);
    if (Node->IsIPv6 != 0)
      ScanIpv6Address(AddressText, Entry);
    else
      ScanIpv4Address(AddressText, Entry);
  }
  return Done(Node);
}

VOID EFIAPI DnsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN, BOOLEAN) {
  const UINT16 Length = LengthOf(Header);
  // A node too short even for IsIPv6 has no entries; bytes after the last whole entry are not read.
  const UINTN Count = Length >= sizeof(DNS_DEVICE_PATH) ? (Length - sizeof(DNS_DEVICE_PATH)) / DNS_ENTRY_SIZE : 0;
  // At most 4,095 entries, each with its ',' or the ')'.
  CHAR16 *To = text::BeginPiece(Accumulator, sizeof("Dns()") + Count * (Ipv6TextLimit + 1));
  if (To == nullptr) return;
  To = PutWord(To, u"Dns(");
  const UINT8 *Entry = BytesOf(Header) + sizeof(DNS_DEVICE_PATH);
  for (UINTN k = 0; k < Count; ++k, Entry += DNS_ENTRY_SIZE) {
    if (k != 0) *To++ = u',';
    To = As<DNS_DEVICE_PATH>(Header)->IsIPv6 == 0 ? PutIpv4Address(To, Entry) : PutIpv6Address(To, Entry);
  }
  *To++ = u')';
  text::EndPiece(Accumulator, To);
}

// Whole entries, at least one: an empty list does not read back, and a part entry would be lost.
BOOLEAN EFIAPI DnsLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const UINTN Entries = LengthOf(Node) - sizeof(DNS_DEVICE_PATH);
  return Entries != 0 && Entries % DNS_ENTRY_SIZE == 0;
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI UriFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *UriText = NextParameter(&Cursor);
  const UINTN UriLength = BoundedLength(UriText, UriLimit);
  auto *Node = NewNode<URI_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_URI_DP, sizeof(URI_DEVICE_PATH) + UriLength);
  if (Node == nullptr) return nullptr;
  StoreNarrow(Tail(Node), UriText, UriLength);
  return Done(Node);
}

// Printed straight from the node with its length as the precision, so no terminated copy (and no pool block
// that could fail) is needed; the text stops at a zero byte all the same.
VOID EFIAPI UriToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Header, BOOLEAN, BOOLEAN) {
  const UINT16 Length = LengthOf(Header);
  const UINT8 *Uri = BytesOf(Header) + sizeof(URI_DEVICE_PATH);
  const UINTN UriLength = NarrowLength(Uri, Length > sizeof(URI_DEVICE_PATH) ? Length - sizeof(URI_DEVICE_PATH) : 0);
  AppendFormatted(Accumulator, u"Uri(%.*a)", UINT64{UriLength}, reinterpret_cast<const CHAR8 *>(Uri));
}

// Every byte must reach the text: a zero byte would end it and a comma would end the URI read back.
BOOLEAN EFIAPI UriLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const UINTN UriLength = LengthOf(Node) - sizeof(URI_DEVICE_PATH);
  const UINT8 *Uri = BytesOf(Node) + sizeof(URI_DEVICE_PATH);
  return !HoldsByte(Uri, UriLength, 0) && !HoldsByte(Uri, UriLength, ',');
}

}  // namespace devicepath
