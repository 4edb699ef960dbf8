// An efivarfs-shaped folder of variables, changed one whole variable at a time as efivarfs requires: one
// write of attributes and data, the immutable inode flag cleared for the change and set back, every write
// read back. Files are opened below the folder's descriptor and never through a symbolic link.
#ifndef PCIHOOK_TOOLS_DEVPATH_VARIABLE_FOLDER_H
#define PCIHOOK_TOOLS_DEVPATH_VARIABLE_FOLDER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devpath {

struct VariableFolder {
  std::string Path;
  int Descriptor = -1;    // the folder, open; it also holds the lock
  bool Efivarfs = false;  // the real file system: writes there replace the variable whole
};

// Opens Folder and takes its lock, so that two devpath runs never interleave their changes: a second run
// is refused at once rather than left waiting. On failure Error says why.
bool OpenVariableFolder(const std::string &Folder, VariableFolder &Opened, std::string &Error);
void CloseVariableFolder(VariableFolder &Folder);

// "Name-8be4df61-93ca-11d2-aa0d-00e098032b8c".
std::string VariableFileName(const std::string &Name);

// The whole file of a variable (attributes, then data), or nothing when it does not exist. A file that is
// not a regular file, or larger than devpath reads, is an error.
bool ReadVariable(const VariableFolder &Folder, const std::string &Name, std::optional<std::vector<uint8_t>> &Bytes,
                  std::string &Error);

// Sets the variable to Bytes (4 bytes of attributes, then its data) with one write, then reads it back and
// compares. An immutable flag on the file is cleared for the write and set back after, whatever happens.
bool WriteVariable(const VariableFolder &Folder, const std::string &Name, const std::vector<uint8_t> &Bytes,
                   std::string &Error);

// Deletes the variable (unlinks its file), clearing its immutable flag first; on failure the flag is set back.
bool DeleteVariable(const VariableFolder &Folder, const std::string &Name, std::string &Error);

}  // namespace devpath

#endif
