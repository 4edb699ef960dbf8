/* Messaging network nodes: MAC address, IPv4, IPv6, iSCSI, VLAN, DNS and URI, and the address forms that
   every writer prints. */
#ifndef PCIHOOK_NETWORK_NODES_H
#define PCIHOOK_NETWORK_NODES_H

#include "Base.h"
#include "DevicePath.h"
#include "TextAccumulator.h"

PCIHOOK_EXTERN_C_BEGIN

/* SubTypes of the messaging type. */
#define MSG_MAC_ADDR_DP 0x0B
#define MSG_IPV4_DP 0x0C
#define MSG_IPV6_DP 0x0D
#define MSG_ISCSI_DP 0x13
#define MSG_VLAN_DP 0x14
#define MSG_URI_DP 0x18
#define MSG_DNS_DP 0x1F

/* IP protocol numbers with a name in the text forms. */
#define IP_PROTOCOL_TCP 6
#define IP_PROTOCOL_UDP 17

/* Every field is bytes, so the layouts have no padding and a node may sit at any address; multi-byte numbers
   are little-endian unless noted, IP addresses in network order. */

/* MAC_ADDR_DEVICE_PATH: IfType 0 or 1 uses the first 6 bytes of MacAddress. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 MacAddress[32];
  UINT8 IfType;
} MAC_ADDR_DEVICE_PATH;
LAYOUT_SIZE(MAC_ADDR_DEVICE_PATH, 37);
LAYOUT_OFFSET(MAC_ADDR_DEVICE_PATH, IfType, 36);

/* IPV4_DEVICE_PATH: nodes of 19 bytes end after StaticIpAddress, without gateway and mask. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[4];
  UINT8 RemoteIpAddress[4];
  UINT8 LocalPort[2];
  UINT8 RemotePort[2];
  UINT8 Protocol[2];
  UINT8 StaticIpAddress;
  UINT8 GatewayIpAddress[4];
  UINT8 SubnetMask[4];
} IPV4_DEVICE_PATH;
LAYOUT_SIZE(IPV4_DEVICE_PATH, 27);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, RemoteIpAddress, 8);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, Protocol, 16);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, StaticIpAddress, 18);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, GatewayIpAddress, 19);
LAYOUT_OFFSET(IPV4_DEVICE_PATH, SubnetMask, 23);

/* IPV6_DEVICE_PATH: nodes of 43 bytes end after IpAddressOrigin. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 LocalIpAddress[16];
  UINT8 RemoteIpAddress[16];
  UINT8 LocalPort[2];
  UINT8 RemotePort[2];
  UINT8 Protocol[2];
  UINT8 IpAddressOrigin; /* 0 static, 1 stateless, 2 stateful auto-configuration */
  UINT8 PrefixLength;
  UINT8 GatewayIpAddress[16];
} IPV6_DEVICE_PATH;
LAYOUT_SIZE(IPV6_DEVICE_PATH, 60);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, RemoteIpAddress, 20);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, Protocol, 40);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, IpAddressOrigin, 42);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, PrefixLength, 43);
LAYOUT_OFFSET(IPV6_DEVICE_PATH, GatewayIpAddress, 44);

/* ISCSI_DEVICE_PATH: the target name follows, one byte a character, ended by a zero byte. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 NetworkProtocol[2]; /* 0 TCP, others reserved */
  UINT8 LoginOption[2];
  UINT8 Lun[8]; /* big-endian */
  UINT8 TargetPortalGroupTag[2];
} ISCSI_DEVICE_PATH;
LAYOUT_SIZE(ISCSI_DEVICE_PATH, 18);
LAYOUT_OFFSET(ISCSI_DEVICE_PATH, LoginOption, 6);
LAYOUT_OFFSET(ISCSI_DEVICE_PATH, Lun, 8);
LAYOUT_OFFSET(ISCSI_DEVICE_PATH, TargetPortalGroupTag, 16);

/* LoginOption bits; with neither authentication bit the login uses two-way CHAP. */
#define ISCSI_LOGIN_HEADER_DIGEST_CRC32C 0x0002
#define ISCSI_LOGIN_DATA_DIGEST_CRC32C 0x0008
#define ISCSI_LOGIN_AUTH_NONE 0x0800
#define ISCSI_LOGIN_AUTH_CHAP_UNI 0x1000

/* VLAN_DEVICE_PATH. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 VlanId[2];
} VLAN_DEVICE_PATH;
LAYOUT_SIZE(VLAN_DEVICE_PATH, 6);

/* DNS_DEVICE_PATH: 16-byte server addresses follow; an IPv4 one uses the first 4 bytes of its entry. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 IsIPv6;
} DNS_DEVICE_PATH;
LAYOUT_SIZE(DNS_DEVICE_PATH, 5);
#define DNS_ENTRY_SIZE 16u

/* URI_DEVICE_PATH: the URI follows, one byte a character, with no terminator: Length - 4 bytes. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
} URI_DEVICE_PATH;
LAYOUT_SIZE(URI_DEVICE_PATH, 4);

/* 17 for exactly "UDP", 6 for exactly "TCP", otherwise ScanNumber(Text). */
UINTN ScanIpProtocol(const CHAR16 *Text);
/* The 16 bytes as eight groups of four hex digits joined by ':', nothing dropped or compressed. */
VOID AppendIpv6Address(TEXT_ACCUMULATOR *Accumulator, const UINT8 *Address);

PCIHOOK_EXTERN_C_END

#endif
