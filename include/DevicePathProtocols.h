/* The standard device-path protocols that DevicePathServices.efi publishes: to text, from text and the
   utilities. Every path or text they return is a new pool block the caller frees with FreePool. */
#ifndef PCIHOOK_DEVICE_PATH_PROTOCOLS_H
#define PCIHOOK_DEVICE_PATH_PROTOCOLS_H

#include "Base.h"
#include "DevicePath.h"
#include "FirmwareTables.h"

PCIHOOK_EXTERN_C_BEGIN

/* 8B843E20-8132-4852-90CC-551A4E4A7F1C */
#define EFI_DEVICE_PATH_TO_TEXT_PROTOCOL_GUID                                      \
  {                                                                                \
    0x8B843E20, 0x8132, 0x4852, { 0x90, 0xCC, 0x55, 0x1A, 0x4E, 0x4A, 0x7F, 0x1C } \
  }

/* 05C99A21-C70F-4AD2-8A5F-35DF3343F51E */
#define EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL_GUID                                    \
  {                                                                                \
    0x05C99A21, 0xC70F, 0x4AD2, { 0x8A, 0x5F, 0x35, 0xDF, 0x33, 0x43, 0xF5, 0x1E } \
  }

/* 0379BE4E-D706-437D-B037-EDB82FB772A4 */
#define EFI_DEVICE_PATH_UTILITIES_PROTOCOL_GUID                                    \
  {                                                                                \
    0x0379BE4E, 0xD706, 0x437D, { 0xB0, 0x37, 0xED, 0xB8, 0x2F, 0xB7, 0x72, 0xA4 } \
  }

/* Most bytes an unsized path may span, its end node included. A walk that finds no end-of-entire-path
   node within it gives up, so a path without one is never read further; real paths (a load option holds
   at most 64 KiB of them) are far shorter. */
#define DEVICE_PATH_SIZE_LIMIT 0x100000u

typedef CHAR16 *(EFIAPI *EFI_DEVICE_PATH_TO_TEXT_NODE)(const EFI_DEVICE_PATH_PROTOCOL *DeviceNode, BOOLEAN DisplayOnly,
                                                       BOOLEAN AllowShortcuts);
typedef CHAR16 *(EFIAPI *EFI_DEVICE_PATH_TO_TEXT_PATH)(const EFI_DEVICE_PATH_PROTOCOL *DevicePath, BOOLEAN DisplayOnly,
                                                       BOOLEAN AllowShortcuts);

/* EFI_DEVICE_PATH_TO_TEXT_PROTOCOL */
typedef struct {
  EFI_DEVICE_PATH_TO_TEXT_NODE ConvertDeviceNodeToText;
  EFI_DEVICE_PATH_TO_TEXT_PATH ConvertDevicePathToText;
} EFI_DEVICE_PATH_TO_TEXT_PROTOCOL;
TABLE_LAYOUT_SIZE(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL, 16);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL, ConvertDevicePathToText, 8);

typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_FROM_TEXT_NODE)(const CHAR16 *TextDeviceNode);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_FROM_TEXT_PATH)(const CHAR16 *TextDevicePath);

/* EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL */
typedef struct {
  EFI_DEVICE_PATH_FROM_TEXT_NODE ConvertTextToDeviceNode;
  EFI_DEVICE_PATH_FROM_TEXT_PATH ConvertTextToDevicePath;
} EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL;
TABLE_LAYOUT_SIZE(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL, 16);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL, ConvertTextToDevicePath, 8);

typedef UINTN(EFIAPI *EFI_DEVICE_PATH_UTILS_GET_DEVICE_PATH_SIZE)(const EFI_DEVICE_PATH_PROTOCOL *DevicePath);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_DUP_DEVICE_PATH)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_APPEND_PATH)(const EFI_DEVICE_PATH_PROTOCOL *Src1,
                                                                              const EFI_DEVICE_PATH_PROTOCOL *Src2);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_APPEND_NODE)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath, const EFI_DEVICE_PATH_PROTOCOL *DeviceNode);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_APPEND_INSTANCE)(
    const EFI_DEVICE_PATH_PROTOCOL *DevicePath, const EFI_DEVICE_PATH_PROTOCOL *DevicePathInstance);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_GET_NEXT_INSTANCE)(
    EFI_DEVICE_PATH_PROTOCOL **DevicePathInstance, UINTN *DevicePathInstanceSize);
typedef BOOLEAN(EFIAPI *EFI_DEVICE_PATH_UTILS_IS_MULTI_INSTANCE)(const EFI_DEVICE_PATH_PROTOCOL *DevicePath);
typedef EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *EFI_DEVICE_PATH_UTILS_CREATE_NODE)(UINT8 NodeType, UINT8 NodeSubType,
                                                                              UINT16 NodeLength);

/* EFI_DEVICE_PATH_UTILITIES_PROTOCOL */
typedef struct {
  EFI_DEVICE_PATH_UTILS_GET_DEVICE_PATH_SIZE GetDevicePathSize;
  EFI_DEVICE_PATH_UTILS_DUP_DEVICE_PATH DuplicateDevicePath;
  EFI_DEVICE_PATH_UTILS_APPEND_PATH AppendDevicePath;
  EFI_DEVICE_PATH_UTILS_APPEND_NODE AppendDeviceNode;
  EFI_DEVICE_PATH_UTILS_APPEND_INSTANCE AppendDevicePathInstance;
  EFI_DEVICE_PATH_UTILS_GET_NEXT_INSTANCE GetNextDevicePathInstance;
  EFI_DEVICE_PATH_UTILS_IS_MULTI_INSTANCE IsDevicePathMultiInstance;
  EFI_DEVICE_PATH_UTILS_CREATE_NODE CreateDeviceNode;
} EFI_DEVICE_PATH_UTILITIES_PROTOCOL;
TABLE_LAYOUT_SIZE(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, 64);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, DuplicateDevicePath, 8);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, AppendDevicePath, 16);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, AppendDeviceNode, 24);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, AppendDevicePathInstance, 32);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, GetNextDevicePathInstance, 40);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, IsDevicePathMultiInstance, 48);
TABLE_LAYOUT_OFFSET(EFI_DEVICE_PATH_UTILITIES_PROTOCOL, CreateDeviceNode, 56);

/* The interfaces the image publishes (in its data), and its entry point: it looks each protocol up with
   LocateProtocol and installs those the platform lacks on one new handle. EFI_ALREADY_STARTED when all
   three are there; the firmware's status when installation fails. */
extern EFI_DEVICE_PATH_TO_TEXT_PROTOCOL DevicePathToTextInterface;
extern EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL DevicePathFromTextInterface;
extern EFI_DEVICE_PATH_UTILITIES_PROTOCOL DevicePathUtilitiesInterface;

EFI_STATUS EFIAPI DevicePathServicesEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

PCIHOOK_EXTERN_C_END

#endif
