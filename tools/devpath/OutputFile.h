// Every file devpath writes goes through here: opened without following a final symbolic link, and checked
// on the open descriptor, so that neither a link nor a file swapped in after a check can send the bytes
// into efivarfs or sysfs.
#ifndef PCIHOOK_TOOLS_DEVPATH_OUTPUT_FILE_H
#define PCIHOOK_TOOLS_DEVPATH_OUTPUT_FILE_H

#include <cstdint>
#include <string>
#include <string_view>

namespace devpath {

struct OutputRules {
  bool Exclusive = false;                 // the file must not exist yet (O_EXCL)
  bool RefuseFirmwareFileSystems = true;  // refuse a file on efivarfs or sysfs
};

// Opens File for writing, creating it (mode 0666 less the umask) or, once the checks pass, emptying it. A
// final symbolic link is refused (the folders on the way may be links). With RefuseFirmwareFileSystems the
// folder is checked before anything is created and the descriptor after it is opened. Returns the
// descriptor, or -1 with Error saying why (errno read where the call failed).
int OpenOutputFile(const std::string &File, const OutputRules &Rules, std::string &Error);

// Writes Bytes whole to Descriptor (with Sync, through to the disk) and closes it; on failure Error names
// File and the cause. The descriptor is closed either way.
bool WriteAndClose(int Descriptor, const std::string &File, std::string_view Bytes, bool Sync, std::string &Error);

}  // namespace devpath

#endif
