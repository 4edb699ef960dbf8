// Variables of an efivarfs-shaped folder read, written and deleted one at a time.
#include "VariableFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "BootEntries.h"
#include "CommandSupport.h"

namespace devpath {
namespace {

// Reads, writes and deletes variables as files below one open, locked folder descriptor.
// OpenVariableFolder must succeed first, and CloseVariableFolder ends the session and gives up the
// lock. A write or delete goes through ClearImmutable, then FailThisChange, then the change
// itself; RestoreImmutable follows, except after a successful delete. WriteVariable then calls
// ReadVariable to compare what was stored. Failures come back as false with the reason in Error.
constexpr unsigned EfivarfsMagic = 0xde5e81e4u;

std::string Cause(int Number) { return std::strerror(Number); }

// The tests' seam: DEVPATH_FAIL_WRITE=N makes the Nth variable write or delete of this run fail as if the
// file system had refused it, after the immutable flag is cleared and before anything changes. The tests run
// as root, whom a read-only file does not stop.
bool FailThisChange() {
  // Writes and deletes share this count, which goes up before it is compared. With N=2 the first
  // change gives 1 and passes, the second gives 2 and fails, and the third passes again. An unset
  // or non-numeric value gives 0, which the count never equals.
  static int Count = 0;
  static const int FailAt = [] {
    const char *Value = std::getenv("DEVPATH_FAIL_WRITE");
    return Value != nullptr ? std::atoi(Value) : 0;
  }();
  return ++Count == FailAt;
}

// These error numbers mean that there are no inode flags to clear, so the change may go ahead.
// Another number leaves it unknown whether the file is immutable, and ClearImmutable fails.
bool FileSystemHasNoFlags(int Number) {
  return Number == ENOTTY || Number == EOPNOTSUPP || Number == EINVAL || Number == ENOSYS;
}

// An existing file's immutable flag, cleared for one change and set back after it.
struct ImmutableFlag {
  // Stays open after ClearImmutable only when the flag was cleared, because the same descriptor
  // sets it back. Otherwise it is -1 again.
  int Descriptor = -1;
  int Flags = 0;
  bool Cleared = false;
};

// Clears the immutable flag of File when it is set. A file that does not exist yet, and a file system
// without inode flags, need nothing.
bool ClearImmutable(const VariableFolder &Folder, const std::string &File, ImmutableFlag &Flag, std::string &Error) {
  // Read-only, since an immutable file refuses to be opened for writing. O_NONBLOCK keeps a FIFO
  // or device of that name from hanging the open before the file type is checked.
  Flag.Descriptor = openat(Folder.Descriptor, File.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Flag.Descriptor < 0) {
    if (errno == ENOENT) return true;
    Error = "cannot open " + File + ": " + Cause(errno);
    return false;
  }
  struct stat Info {};
  if (fstat(Flag.Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    Error = File + " is not a regular file";
    close(Flag.Descriptor);
    Flag.Descriptor = -1;
    return false;
  }
  if (ioctl(Flag.Descriptor, FS_IOC_GETFLAGS, &Flag.Flags) != 0) {
    // Saved first, because close may change errno.
    const int Number = errno;
    close(Flag.Descriptor);
    Flag.Descriptor = -1;
    if (FileSystemHasNoFlags(Number)) return true;
    Error = "cannot read the inode flags of " + File + ": " + Cause(Number);
    return false;
  }
  if ((Flag.Flags & FS_IMMUTABLE_FL) == 0) {
    close(Flag.Descriptor);
    Flag.Descriptor = -1;
    return true;
  }
  // Only this one bit is dropped: flags 0x80010 become 0x80000. Flag.Flags keeps the original
  // value for RestoreImmutable.
  int Cleared = Flag.Flags & ~FS_IMMUTABLE_FL;
  if (ioctl(Flag.Descriptor, FS_IOC_SETFLAGS, &Cleared) != 0) {
    Error = "cannot clear the immutable flag of " + File + ": " + Cause(errno);
    close(Flag.Descriptor);
    Flag.Descriptor = -1;
    return false;
  }
  Flag.Cleared = true;
  return true;
}

// Sets the flags back as they were; Error gains a note when that fails.
bool RestoreImmutable(const std::string &File, ImmutableFlag &Flag, std::string &Error) {
  bool Restored = true;
  if (Flag.Cleared && ioctl(Flag.Descriptor, FS_IOC_SETFLAGS, &Flag.Flags) != 0) {
    // Appended, so that the error of a failed change stays in front: "cannot write X: ...; cannot
    // set the immutable flag of X back: ...".
    Error += std::string(Error.empty() ? "" : "; ") + "cannot set the immutable flag of " + File +
             " back: " + Cause(errno) + " (chattr +i sets it)";
    Restored = false;
  }
  if (Flag.Descriptor >= 0) close(Flag.Descriptor);
  Flag = ImmutableFlag{};
  return Restored;
}

}  // namespace

std::string VariableFileName(const std::string &Name) { return Name + "-" + GlobalVariableGuid; }

bool OpenVariableFolder(const std::string &Folder, VariableFolder &Opened, std::string &Error) {
  const int Descriptor = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Descriptor < 0) {
    Error = errno == ENOTDIR ? Folder + " is not a folder" : "cannot open " + Folder + ": " + Cause(errno);
    return false;
  }
  // The lock belongs to this open descriptor, so it lasts until CloseVariableFolder closes it, or
  // until the process ends.
  if (flock(Descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int Number = errno;
    close(Descriptor);
    Error = Number == EWOULDBLOCK
                ? "another devpath run is changing the variables of " + Folder + "; try again when it has finished"
                : "cannot lock " + Folder + ": " + Cause(Number);
    return false;
  }
  struct statfs Info {};
  Opened.Path = Folder;
  Opened.Descriptor = Descriptor;
  // If fstatfs fails, the folder counts as an ordinary one. The cast compares 32 bits, as f_type
  // is signed and the constant has its top bit set.
  Opened.Efivarfs = fstatfs(Descriptor, &Info) == 0 && static_cast<unsigned>(Info.f_type) == EfivarfsMagic;
  return true;
}

void CloseVariableFolder(VariableFolder &Folder) {
  if (Folder.Descriptor >= 0) close(Folder.Descriptor);  // releases the lock
  Folder.Descriptor = -1;
}

bool ReadVariable(const VariableFolder &Folder, const std::string &Name, std::optional<std::vector<uint8_t>> &Bytes,
                  std::string &Error) {
  // Cleared first, so true with no value means the file is missing, while an existing empty file
  // gives an empty vector.
  Bytes.reset();
  const std::string File = VariableFileName(Name);
  const int Descriptor = openat(Folder.Descriptor, File.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Descriptor < 0) {
    if (errno == ENOENT) return true;
    Error = errno == ELOOP ? File + " is a symbolic link, not a variable" : "cannot open " + File + ": " + Cause(errno);
    return false;
  }
  struct stat Info {};
  if (fstat(Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    close(Descriptor);
    Error = File + " is not a regular file";
    return false;
  }
  std::vector<uint8_t> Contents;
  uint8_t Block[4096];
  for (;;) {
    const ssize_t Got = read(Descriptor, Block, sizeof Block);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Error = "cannot read " + File + ": " + Cause(errno);
      close(Descriptor);
      return false;
    }
    if (Got == 0) break;
    Contents.insert(Contents.end(), Block, Block + Got);
    // Checked after each block, so memory use stays within one block of the limit. A file of
    // exactly the limit is accepted.
    if (Contents.size() > InputLimit) {
      Error = File + " is larger than the input limit of 4 MiB";
      close(Descriptor);
      return false;
    }
  }
  close(Descriptor);
  Bytes = std::move(Contents);
  return true;
}

bool WriteVariable(const VariableFolder &Folder, const std::string &Name, const std::vector<uint8_t> &Bytes,
                   std::string &Error) {
  const std::string File = VariableFileName(Name);
  ImmutableFlag Flag;
  if (!ClearImmutable(Folder, File, Flag, Error)) return false;
  bool Written = false;
  if (FailThisChange()) {
    Error = "cannot write " + File + ": " + Cause(EIO) + " (DEVPATH_FAIL_WRITE)";
  } else {
    // efivarfs sets the variable from one write and cannot be truncated; an ordinary folder is truncated so
    // a shorter value leaves nothing of the old one behind.
    const int Mode = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (Folder.Efivarfs ? 0 : O_TRUNC);
    // Must come after ClearImmutable, for the reason given there. A missing file is created here,
    // with 0644 reduced by the umask.
    const int Descriptor = openat(Folder.Descriptor, File.c_str(), Mode, 0644);
    struct stat Info {};
    if (Descriptor < 0) {
      Error = "cannot open " + File + " for writing: " + Cause(errno);
    } else if (fstat(Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode)) {
      Error = File + " is not a regular file";
    } else {
      // A short count is a failure and the rest is not sent, since on efivarfs a second write
      // would be taken as a whole variable of its own.
      const ssize_t Count = write(Descriptor, Bytes.data(), Bytes.size());
      if (Count < 0)
        Error = "cannot write " + File + ": " + Cause(errno);
      else if (static_cast<size_t>(Count) != Bytes.size())
        Error = "cannot write " + File + ": only " + std::to_string(Count) + " of " + std::to_string(Bytes.size()) +
                " bytes were taken";
      else
        Written = true;
    }
    // Close can report a write error that came late. It counts only when the write seemed to
    // succeed, so an earlier message is not overwritten.
    if (Descriptor >= 0 && close(Descriptor) != 0 && Written) {
      Error = "cannot write " + File + ": " + Cause(errno);
      Written = false;
    }
  }
  // Runs before the result is looked at, so a failed write also gets its flag back.
  const bool Restored = RestoreImmutable(File, Flag, Error);
  if (!Written) return false;
  std::optional<std::vector<uint8_t>> Back;
  std::string ReadError;
  if (!ReadVariable(Folder, Name, Back, ReadError)) {
    Error = "written, but cannot read it back: " + ReadError;
    return false;
  }
  if (!Back || *Back != Bytes) {
    Error = "written, but " + File + " reads back " +
            (Back ? "other bytes: " + LowerHex(Back->data(), Back->size()) : "as missing");
    return false;
  }
  // False here means that the new bytes are in place and verified but the immutable flag could not
  // be set back.
  return Restored;
}

// Deleting a missing variable is an error: ClearImmutable accepts the absence, then unlinkat fails
// with ENOENT.
bool DeleteVariable(const VariableFolder &Folder, const std::string &Name, std::string &Error) {
  const std::string File = VariableFileName(Name);
  ImmutableFlag Flag;
  if (!ClearImmutable(Folder, File, Flag, Error)) return false;
  bool Deleted = false;
  if (FailThisChange())
    Error = "cannot delete " + File + ": " + Cause(EIO) + " (DEVPATH_FAIL_WRITE)";
  else if (unlinkat(Folder.Descriptor, File.c_str(), 0) != 0)
    Error = "cannot delete " + File + ": " + Cause(errno);
  else
    Deleted = true;
  if (Deleted) {
    // The flag belonged to the file now gone.
    if (Flag.Descriptor >= 0) close(Flag.Descriptor);
    struct stat Info {};
    // Looks at the name itself without following a link, so even a dangling symbolic link counts
    // as still there.
    if (fstatat(Folder.Descriptor, File.c_str(), &Info, AT_SYMLINK_NOFOLLOW) == 0) {
      Error = "deleted, but " + File + " is still there";
      return false;
    }
    return true;
  }
  // The return value is not needed, as the delete has failed already; a failed restore still adds
  // its note to Error.
  RestoreImmutable(File, Flag, Error);
  return false;
}

}  // namespace devpath
