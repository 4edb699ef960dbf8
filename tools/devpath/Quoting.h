// Text from outside (a file name, a description, a parameter the user typed) made safe for a terminal
// line and a message: what every devpath output and message that shows such text goes through.
#ifndef PCIHOOK_TOOLS_DEVPATH_QUOTING_H
#define PCIHOOK_TOOLS_DEVPATH_QUOTING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace devpath {

// UTF-8 text with control characters (C0, DEL, C1) shown as "\xNN", bidirectional controls (U+061C,
// U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) as "\uNNNN" and bytes that are not UTF-8 as "\xNN", so
// it cannot start a new line, send escape sequences or reorder what is shown.
std::string ForTerminal(std::string_view Utf8);

// Characters of quoted text shown in a message; the rest is cut.
constexpr size_t QuoteLimit = 60;

// 'Text' for a message, made safe as ForTerminal makes it, and cut after QuoteLimit characters:
// 'first sixty characters...' (2000000 characters).
std::string Quote(std::string_view Utf8);
std::string Quote(std::u16string_view Text);

}  // namespace devpath

#endif
