// Strict reading: devpath's check that every parameter of every node was understood in full by the reader
// that took it. The node readers stay as lenient as firmware needs them; the check runs each reader again
// with the scanners' observer set and compares what they took with the parameter texts.
#ifndef PCIHOOK_TOOLS_STRICT_READING_H
#define PCIHOOK_TOOLS_STRICT_READING_H

#include <cstddef>
#include <optional>
#include <string>

#include "DevicePathText.h"

namespace devpath {

struct Complaint {
  size_t Position;      // code unit of the parameter in the path text
  std::string Message;  // the node, the parameter, and what the library reads instead
};

// The first parameter of Text that its reader did not understand in full, or nothing. Text must be one
// that DevicePathFromText converts without error over the same tables.
std::optional<Complaint> CheckStrict(const std::u16string &Text, const DEVICE_PATH_TABLES &Tables);

}  // namespace devpath

#endif
