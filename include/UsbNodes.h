/* The USB class family's shared reader: one rule a keyword says which class codes its text gives. */
#ifndef PCIHOOK_USB_NODES_H
#define PCIHOOK_USB_NODES_H

#include "DevicePath.h"

PCIHOOK_EXTERN_C_BEGIN

/* A code "FromText" is the next parameter of the text; otherwise the node takes the rule's fixed code. */
typedef struct {
  BOOLEAN ClassFromText;
  UINT8 Class;
  BOOLEAN SubClassFromText;
  UINT8 SubClass;
} USB_CLASS_TEXT_RULE;
LAYOUT_SIZE(USB_CLASS_TEXT_RULE, 4);
LAYOUT_OFFSET(USB_CLASS_TEXT_RULE, Class, 1);
LAYOUT_OFFSET(USB_CLASS_TEXT_RULE, SubClassFromText, 2);
LAYOUT_OFFSET(USB_CLASS_TEXT_RULE, SubClass, 3);

/* The USB class node (Type 3, SubType 0x0F) from a keyword's parameter text (split in place), or NULL when
   the pool is out of memory. */
EFI_DEVICE_PATH_PROTOCOL *UsbClassFromText(CHAR16 *ParameterText, const USB_CLASS_TEXT_RULE *Rule);

/* Longest serial number of a USB WWID node: its Length, 10 + 2 per code unit, must fit 16 bits. */
#define USB_WWID_SERIAL_LIMIT 32762u

PCIHOOK_EXTERN_C_END

#endif
