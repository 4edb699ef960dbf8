// devpath's commands for boot entries and for reading a path byte by byte: load-option, boot-entries,
// make-load-option and explain, and the commands that change boot variables.
#ifndef PCIHOOK_TOOLS_DEVPATH_BOOT_COMMANDS_H
#define PCIHOOK_TOOLS_DEVPATH_BOOT_COMMANDS_H

#include <optional>
#include <string>
#include <vector>

namespace devpath {

// Their lines of the main usage text.
extern  // The usage text of one of these commands, or NULL for another command.
    const char *
    BootCommandUsage(const std::string &Command);

// Runs Command with Arguments when it is one of these commands, and returns its exit status; nothing for
// another command.
std::optional<int> RunBootCommand(const std::string &Command, const std::vector<std::string> &Arguments);

// Each command (BootEntries.cpp, Explain.cpp).
int LoadOptionCommand(const std::vector<std::string> &Arguments);
int BootEntriesCommand(const std::vector<std::string> &Arguments);
int MakeLoadOptionCommand(const std::vector<std::string> &Arguments);
int ExplainCommand(const std::vector<std::string> &Arguments);
extern const char LoadOptionUsage[], BootEntriesUsage[], MakeLoadOptionUsage[], ExplainUsage[];

// The changes (BootChanges.cpp).
int CreateEntryCommand(const std::vector<std::string> &Arguments);
int DeleteEntryCommand(const std::vector<std::string> &Arguments);
int SetOrderCommand(const std::vector<std::string> &Arguments);
int SetBootNextCommand(const std::vector<std::string> &Arguments);
int ClearBootNextCommand(const std::vector<std::string> &Arguments);
int SetTimeoutCommand(const std::vector<std::string> &Arguments);
int ActivateEntryCommand(const std::vector<std::string> &Arguments);
int DeactivateEntryCommand(const std::vector<std::string> &Arguments);
int RestoreBackupCommand(const std::vector<std::string> &Arguments);
extern const char CreateEntryUsage[], DeleteEntryUsage[], SetOrderUsage[], SetBootNextUsage[], ClearBootNextUsage[],
    SetTimeoutUsage[], ActivateEntryUsage[], DeactivateEntryUsage[], RestoreBackupUsage[];

}  // namespace devpath

#endif
