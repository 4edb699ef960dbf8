// Messaging network nodes: MAC address, IPv4, IPv6, iSCSI, VLAN, DNS and URI, and the address forms that
// every writer prints.
#ifndef PCIHOOK_DEVICEPATH_NETWORK_NODES_H
#define PCIHOOK_DEVICEPATH_NETWORK_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of the messaging type.
constexpr UINT8 MSG_MAC_ADDR_DP = 0x0B;
constexpr UINT8 MSG_IPV4_DP = 0x0C;
constexpr UINT8 MSG_IPV6_DP = 0x0D;
constexpr UINT8 MSG_ISCSI_DP = 0x13;
constexpr UINT8 MSG_VLAN_DP = 0x14;
constexpr UINT8 MSG_URI_DP = 0x18;
constexpr UINT8 MSG_DNS_DP = 0x1F;

// IP protocol numbers with a name in the text forms.
constexpr UINT16 IP_PROTOCOL_TCP = 6;
constexpr UINT16 IP_PROTOCOL_UDP = 17;

// Every field is bytes, so the layouts have no padding and a node may sit at any address; multi-byte numbers
// are little-endian unless noted, IP addresses in network order.

// MAC_ADDR_DEVICE_PATH: IfType 0 or 1 uses the first 6 bytes of MacAddress.
struct MAC_ADDR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 MacAddress[32];
  UINT8 IfType;
};
LAYOUT_SIZE(MAC_ADDR_DEVICE_PATH, 37);
LAYOUT_OFFSET(MAC_ADDR_DEVICE_PATH, IfType, 36);

// IPV4_DEVICE_PATH: nodes of 19 bytes end after StaticIpAddress, without gateway and mask.
struct IPV4_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[4];
  UINT8 RemoteIpAddress[4];
  UINT8 LocalPort[2];
  UINT8 RemotePort[2];
  UINT8 Protocol[2];
  UINT8 StaticIpAddress;
  UINT8 GatewayIpAddress[4];
  UINT8 SubnetMask[4];
};
LAYOUT_SIZE(IPV4_DEVICE_PATH, 27);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, RemoteIpAddress, 8);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, Protocol, 16);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, StaticIpAddress, 18);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, GatewayIpAddress, 19);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, SubnetMask, 23);

// IPV6_DEVICE_PATH: nodes of 43 bytes end after IpAddressOrigin.
struct IPV6_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[16];
  UINT8 RemoteIpAddress[16];
  UINT8 LocalPort[2];
  UINT8 RemotePort[2];
  UINT8 Protocol[2];
  UINT8 IpAddressOrigin;  // 0 static, 1 stateless, 2 stateful auto-configuration
  UINT8 PrefixLength;
  UINT8 GatewayIpAddress[16];
};
LAYOUT_SIZE(IPV6_DEVICE_PATH, 60);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, RemoteIpAddress, 20);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, Protocol, 40);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, IpAddressOrigin, 42);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, PrefixLength, 43);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, GatewayIpAddress, 44);

// ISCSI_DEVICE_PATH: the target name follows, one byte a character, ended by a zero byte.
struct ISCSI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 NetworkProtocol[2];  // 0 TCP, others reserved
  UINT8 LoginOption[2];
  UINT8 Lun[8];  // big-endian
  UINT8 TargetPortalGroupTag[2];
};
LAYOUT_SIZE(ISCSI_DEVICE_PATH, 18);
LAYOUT_OFFSET(ISCSI_DEVICE_PATH, LoginOption, 6);
LAYOUT_OFFSET(ISCSI_DEVICE_PATH, Lun, 8);
LAYOUT_OFFSET(ISCSI_DEVICE_PATH, TargetPortalGroupTag, 16);

// LoginOption bits; with neither authentication bit the login uses two-way CHAP.
constexpr UINT16 ISCSI_LOGIN_HEADER_DIGEST_CRC32C = 0x0002;
constexpr UINT16 ISCSI_LOGIN_DATA_DIGEST_CRC32C = 0x0008;
constexpr UINT16 ISCSI_LOGIN_AUTH_NONE = 0x0800;
constexpr UINT16 ISCSI_LOGIN_AUTH_CHAP_UNI = 0x1000;

// VLAN_DEVICE_PATH.
struct VLAN_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 VlanId[2];
};
LAYOUT_SIZE(VLAN_DEVICE_PATH, 6);

// DNS_DEVICE_PATH: 16-byte server addresses follow; an IPv4 one uses the first 4 bytes of its entry.
struct DNS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 IsIPv6;
};
LAYOUT_SIZE(DNS_DEVICE_PATH, 5);
constexpr UINTN DNS_ENTRY_SIZE = 16;

// URI_DEVICE_PATH: the URI follows, one byte a character, with no terminator: Length - 4 bytes.
struct URI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
};
LAYOUT_SIZE(URI_DEVICE_PATH, 4);

// clang-format off
// The iSCSI and URI texts hold strings from the node.
#define NETWORK_NODE_KINDS(KIND) \
  KIND(25, MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP, "MAC address", MacToText, Fixed<MAC_ADDR_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(26, MESSAGING_DEVICE_PATH, MSG_IPV4_DP, "IPv4", Ipv4ToText, AtLeastBytes(__builtin_offsetof(IPV4_DEVICE_PATH, GatewayIpAddress)), nullptr, ReadsBack) \
  KIND(27, MESSAGING_DEVICE_PATH, MSG_IPV6_DP, "IPv6", Ipv6ToText, AtLeastBytes(__builtin_offsetof(IPV6_DEVICE_PATH, PrefixLength)), nullptr, ReadsBack) \
  KIND(31, MESSAGING_DEVICE_PATH, MSG_ISCSI_DP, "iSCSI", IscsiToText, AtLeastBytes(sizeof(ISCSI_DEVICE_PATH) + 1), IscsiLengthCheck, ChecksText) \
  KIND(32, MESSAGING_DEVICE_PATH, MSG_VLAN_DP, "VLAN", VlanToText, Fixed<VLAN_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(33, MESSAGING_DEVICE_PATH, MSG_DNS_DP, "DNS", DnsToText, AtLeast<DNS_DEVICE_PATH>, DnsLengthCheck, ReadsBack) \
  KIND(34, MESSAGING_DEVICE_PATH, MSG_URI_DP, "URI", UriToText, AtLeast<URI_DEVICE_PATH>, UriLengthCheck, ChecksText)

#define NETWORK_KEYWORDS(KEYWORD) \
  KEYWORD(41, u"MAC", MacFromText) \
  KEYWORD(42, u"IPv4", Ipv4FromText) \
  KEYWORD(43, u"IPv6", Ipv6FromText) \
  KEYWORD(63, u"iSCSI", IscsiFromText) \
  KEYWORD(64, u"Vlan", VlanFromText) \
  KEYWORD(65, u"Dns", DnsFromText) \
  KEYWORD(66, u"Uri", UriFromText)
// clang-format on

NETWORK_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
NETWORK_KEYWORDS(DEVICEPATH_DECLARE_READER)
// Whether the text reads back to the node: a target name or URI that fills its node and holds no comma, a
// DNS list of one or more whole entries.
NodeLengthCheckFunction IscsiLengthCheck;
NodeLengthCheckFunction DnsLengthCheck;
NodeLengthCheckFunction UriLengthCheck;

}  // namespace devicepath

#endif
