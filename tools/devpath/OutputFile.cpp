/*
 * Opens a file for writing and puts bytes into it, reporting each failure as a message.
 * OpenOutputFile comes first and returns a descriptor, or -1 with Error set; WriteAndClose then
 * takes that descriptor over and closes it whatever happens. When the rules ask for it, files on
 * efivarfs or sysfs are refused, by folder before the open and by descriptor after it.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace devpath {
namespace {

// The file systems that hold the firmware's variables (efivarfs) or the kernel's objects (sysfs).
std::optional<std::string> FirmwareFileSystem(const struct statfs &Info) {
  // The type of f_type differs between platforms and may be signed. The cast brings both sides to
  // 32 unsigned bits, so 0xde5e81e4 still matches when stored as a negative number.
  constexpr unsigned EfivarfsMagic = 0xde5e81e4u, SysfsMagic = 0x62656572u;
  if (static_cast<unsigned>(Info.f_type) == EfivarfsMagic) return std::string("efivarfs");
  if (static_cast<unsigned>(Info.f_type) == SysfsMagic) return std::string("sysfs");
  return std::nullopt;
}

std::string Refusal(const std::string &File, const std::string &FileSystem) {
  return "refusing to write " + File + ": it is on " + FileSystem +
         "; devpath writes only ordinary files, never firmware variables";
}

// "out.bin" gives ".", "/out.bin" gives "/" and "a/b/out.bin" gives "a/b".
std::string FolderOf(const std::string &File) {
  const size_t Slash = File.find_last_of('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : File.substr(0, Slash);
}

}  // namespace

int OpenOutputFile(const std::string &File, const OutputRules &Rules, std::string &Error) {
  // Before O_CREAT can make anything there; the descriptor is checked again below.
  if (struct statfs Info{}; Rules.RefuseFirmwareFileSystems && statfs(FolderOf(File).c_str(), &Info) == 0)
    if (const auto FileSystem = FirmwareFileSystem(Info)) {
      Error = Refusal(File, *FileSystem);
      return -1;
    }
  // There is no O_TRUNC, because the file may still be refused after the open. O_NOFOLLOW covers
  // only the last part of the path.
  const int Flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (Rules.Exclusive ? O_EXCL : 0);
  const int Descriptor = open(File.c_str(), Flags, 0666);
  if (Descriptor < 0) {
    // Saved at once, since lstat may overwrite errno. ELOOP can also come from links in the folder
    // part, hence the check of the file itself.
    const int Cause = errno;
    struct stat Link {};
    if (Cause == ELOOP && lstat(File.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode))
      Error = "cannot open " + File + ": it is a symbolic link, and devpath does not write through one";
    else
      Error = "cannot open " + File + ": " + std::strerror(Cause);
    return -1;
  }
  struct statfs Info {};
  if (Rules.RefuseFirmwareFileSystems && fstatfs(Descriptor, &Info) == 0)
    if (const auto FileSystem = FirmwareFileSystem(Info)) {
      close(Descriptor);
      Error = Refusal(File, *FileSystem);
      return -1;
    }
  // Emptied only now, so a refused file keeps its bytes; a FIFO or a device is written as it is.
  struct stat Status {};
  // An exclusive file was just created, so it has nothing to empty.
  if (!Rules.Exclusive && fstat(Descriptor, &Status) == 0 && S_ISREG(Status.st_mode) && ftruncate(Descriptor, 0) != 0) {
    const int Cause = errno;
    close(Descriptor);
    Error = "cannot empty " + File + ": " + std::strerror(Cause);
    return -1;
  }
  return Descriptor;
}

bool WriteAndClose(int Descriptor, const std::string &File, std::string_view Bytes, bool Sync, std::string &Error) {
  int Cause = 0;
  // A write may take only part: of 10 bytes, 4 written leave Done at 4 and 6 to go. A write that
  // takes nothing counts as EIO, so the loop ends.
  for (size_t Done = 0; Done < Bytes.size() && Cause == 0;) {
    const ssize_t Wrote = write(Descriptor, Bytes.data() + Done, Bytes.size() - Done);
    if (Wrote < 0 && errno == EINTR) continue;
    if (Wrote <= 0)
      Cause = Wrote < 0 ? errno : EIO;
    else
      Done += static_cast<size_t>(Wrote);
  }
  if (Cause == 0 && Sync && fsync(Descriptor) != 0) Cause = errno;
  // Closing can reveal a delayed write error, but an earlier cause is kept.
  if (close(Descriptor) != 0 && Cause == 0) Cause = errno;
  if (Cause == 0) return true;
  Error = "cannot write " + File + ": " + std::strerror(Cause);
  return false;
}

}  // namespace devpath
