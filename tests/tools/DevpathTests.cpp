// devpath and boot-report as built: each case runs the program and checks its standard output, standard
// error and exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

Outcome Devpath(const std::vector<std::string> &Arguments, const std::string &Input = "", Streams Use = {}) {
  return RunProgram(DEVPATH_PROGRAM, Arguments, Input, Use);
}

struct Case {
  std::vector<std::string> Arguments;
  std::string Input;  // standard input
  int Status;
  std::string Out;
  std::string Err;  // the first line of standard error, or all of it when this ends in a newline
};

void PrintTo(const Case &C, std::ostream *Out) {
  for (const std::string &Argument : C.Arguments) *Out << "'" << Argument << "' ";
}

const Case Cases[] = {
    {{"from-text", "HardwarePath(5,0A0B)"}, "", 0, "010506000a0b7fff0400\n", ""},
    {{"from-text", "HardwarePath(5,0A0B),\\a"},
     "",
     0,
     "010506000a0b7f010400"
     "04040a005c0061000000"
     "7fff0400\n",
     ""},
    {{"from-text", "--", "-"},
     "",
     0,
     "040408002d000000"
     "7fff0400\n",
     ""},
    // "-o -" writes the raw bytes to standard output.
    {{"from-text", "-o", "-", "Msg(11)"}, "", 0, std::string("\x03\x0b\x04\x00\x7f\xff\x04\x00", 8), ""},
    {{"to-text", "010506000a0b7fff0400"}, "", 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "01 05 06 00\n0A0B", "7F", "ff0400"}, "", 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "--display-only", "--no-shortcuts", "7fff0400"}, "", 0, "\n", ""},
    // Hex as people paste it: 0x prefixes, commas and colons, xxd and hexdump -C dumps (the reader's own
    // table is in tests/corpus/HexTexts.txt).
    {{"to-text", "0x01,0x05,0x06,0x00,0x0A0B,", "0x7fff0400"}, "", 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "01:05:06:00:0a:0b:7f:ff:04:00"}, "", 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "--hex-input", "-f", "-"},
     "00000000: 0105 0600 0a0b 7fff 0400                 ..........\n",
     0,
     "Path(1,5,0A0B)\n",
     ""},
    {{"to-text", "--hex-input", "-f", "-"},
     "00000000  01 05 06 00 0a 0b 7f ff  04 00                    |..........|\n0000000a\n",
     0,
     "Path(1,5,0A0B)\n",
     ""},
    {{"to-text", "7 0x0a"}, "", 1, "", "devpath: to-text: half a byte before a 0x number at column 1"},
    {{"to-text", "--hex-input", "-f", "-"},
     "00000000: 0105 0600  ....\nzz\n",
     1,
     "",
     "devpath: to-text: not a line of the xxd dump at line 2"},
    {{"to-text", "-f", "-"}, std::string("\x01\x05\x06\x00\x0a\x0b\x7f\xff\x04\x00", 10), 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "--hex-input", "-f", "-"}, "01050600 0a0b\n7fff0400\n", 0, "Path(1,5,0A0B)\n", ""},
    // Text is UTF-8: a file-path name beyond ASCII is read as its characters.
    {{"from-text", "\\\xC3\xA9\xE2\x82\xAC"},
     "",
     0,
     "04040c005c00e900ac200000"
     "7fff0400\n",
     ""},
    // Conversion errors name the problem and its place.
    {{"from-text", "HardwarePath(5,0A0B)/Nope(1)"},
     "",
     1,
     "",
     "devpath: from-text: unknown keyword 'Nope' at column 22"},
    {{"from-text", "Msg(1)//Msg(1)"}, "", 1, "", "devpath: from-text: empty node at column 8"},
    {{"from-text", "Msg(1"}, "", 1, "", "devpath: from-text: '(' without a matching ')' at column 4"},
    // A character beyond U+FFFF is a surrogate pair, as the page's module takes it.
    {{"from-text", "\xF0\x9F\x98\x80"}, "", 0, "04040a003dd800de00007fff0400\n", ""},
    {{"from-text", "ab\xC3("}, "", 1, "", "devpath: from-text: invalid UTF-8 at column 3"},
    {{"from-text", "\xC0\xAF"}, "", 1, "", "devpath: from-text: invalid UTF-8 at column 1"},
    {{"to-text", "0105030000"}, "", 1, "", "devpath: to-text: node Length below 4 at byte offset 0"},
    {{"to-text", "7f0104000105"},
     "",
     1,
     "",
     "devpath: to-text: node header runs past the end of the path at byte offset 4"},
    {{"to-text", "0105090000"}, "", 1, "", "devpath: to-text: node runs past the end of the path at byte offset 0"},
    {{"to-text", "01050400"}, "", 1, "", "devpath: to-text: no end-of-path node at byte offset 4"},
    {{"to-text", "7fff040000"}, "", 1, "", "devpath: to-text: bytes after the end-of-path node at byte offset 4"},
    {{"to-text", "7fff04g0"}, "", 1, "", "devpath: to-text: not a hex digit: 'g' at column 7"},
    {{"to-text", "7fff040"}, "", 1, "", "devpath: to-text: odd number of hex digits: the last one is at column 7"},
    {{"to-text", "-f", "/nonexistent/path"},
     "",
     1,
     "",
     "devpath: to-text: cannot open /nonexistent/path: No such file or directory"},
    {{"from-text", "-o", "/nonexistent/dir/out", "Msg(1)"},
     "",
     1,
     "",
     "devpath: from-text: cannot open /nonexistent/dir/out: No such file or directory"},
    // A directory opens but does not read: that is a read error, not an empty path.
    {{"to-text", "-f", "/"}, "", 1, "", "devpath: to-text: cannot read /: Is a directory"},
    // Usage errors.
    {{}, "", 2, "", "devpath: no command given (see 'devpath help')"},
    {{"frob"}, "", 2, "", "devpath: unknown command frob (see 'devpath help')"},
    {{"from-text"}, "", 2, "", "devpath: from-text takes one TEXT (see 'devpath help from-text')"},
    {{"from-text", "a", "b"}, "", 2, "", "devpath: from-text takes one TEXT (see 'devpath help from-text')"},
    {{"from-text", "-x", "a"}, "", 2, "", "devpath: from-text: unknown option -x (see 'devpath help from-text')"},
    {{"from-text", "a", "-o"}, "", 2, "", "devpath: from-text: -o needs a FILE (see 'devpath help from-text')"},
    {{"to-text"}, "", 2, "", "devpath: to-text needs HEX or -f FILE (see 'devpath help to-text')"},
    {{"to-text", "7fff0400", "-f", "x"},
     "",
     2,
     "",
     "devpath: to-text takes HEX or -f FILE, not both (see 'devpath help to-text')"},
    {{"to-text", "--hex-input", "7fff0400"},
     "",
     2,
     "",
     "devpath: to-text: --hex-input goes with -f FILE (see 'devpath help to-text')"},
    {{"to-text", "--shortcuts", "7fff0400"},
     "",
     2,
     "",
     "devpath: to-text: unknown option --shortcuts (see 'devpath help to-text')"},
    // Every option at most once, and never an empty file name.
    {{"from-text", "-o", "a", "-o", "b", "Msg(1)"},
     "",
     2,
     "",
     "devpath: from-text: -o given twice (see 'devpath help from-text')"},
    {{"from-text", "--lenient", "--lenient", "Msg(1)"},
     "",
     2,
     "",
     "devpath: from-text: --lenient given twice (see 'devpath help from-text')"},
    {{"to-text", "--display-only", "--display-only", "7fff0400"},
     "",
     2,
     "",
     "devpath: to-text: --display-only given twice (see 'devpath help to-text')"},
    {{"to-text", "-f", "-", "-f", "-"}, "", 2, "", "devpath: to-text: -f given twice (see 'devpath help to-text')"},
    {{"to-text", "-f", ""},
     "",
     2,
     "",
     "devpath: to-text: -f needs a FILE, not an empty name (see 'devpath help to-text')"},
    {{"from-text", "-o", "", "Msg(1)"},
     "",
     2,
     "",
     "devpath: from-text: -o needs a FILE, not an empty name (see 'devpath help from-text')"},
    {{"from-text", "-f", "x", "Msg(1)"},
     "",
     2,
     "",
     "devpath: from-text takes TEXT or -f FILE, not both (see 'devpath help from-text')"},
    {{"from-text", "-f", "x", "-o", "y"},
     "",
     2,
     "",
     "devpath: from-text: -o goes with one TEXT, not with -f (see 'devpath help from-text')"},
    // "--" ends the options of every command.
    {{"to-text", "--", "7fff0400"}, "", 0, "\n", ""},
    {{"from-text", "--lenient", "--", "--lenient"},
     "",
     0,
     "04041800"
     "2d002d006c0065006e00690065006e0074000000"
     "7fff0400\n",
     ""},
    {{"help", "frob"}, "", 2, "", "devpath: help: unknown command frob (see 'devpath help')"},
    {{"help", "from-text", "to-text"}, "", 2, "", "devpath: help takes at most one COMMAND (see 'devpath help')"},
    {{"--version"}, "", 0, "devpath " PCIHOOK_VERSION "\n", ""},

    // White space around a path is dropped, and columns still count from the text as typed; a text of
    // only white space is no path (the library would read a file path of blanks), the empty text the
    // empty path.
    {{"from-text", "  Msg(11)\t"}, "", 0, "030b04007fff0400\n", ""},
    {{"from-text", "  Nope(1)"}, "", 1, "", "devpath: from-text: unknown keyword 'Nope' at column 3"},
    {{"from-text", " \t "}, "", 1, "", "devpath: from-text: only white space, no path"},
    {{"from-text", ""}, "", 0, "7fff0400\n", ""},

    // -f: one path a line, one output line each (empty for a line in error, a blank line or a comment), every
    // line tried; LF and CRLF lines alike.
    {{"from-text", "-f", "-"},
     "Path(1,5,0A0B)\n  Msg(11)\r\n\nPath(1,5,0x0A0B)\n \t\r\n# Msg(1)\r\n  #\nNope(1)\r\n\r\nMsg(1)",
     1,
     "010506000a0b7fff0400\n030b04007fff0400\n\n\n\n\n\n\n\n03010400"
     "7fff0400\n",
     "devpath: from-text: standard input: line 4: column 10: parameter 3 of Path: '0x0A0B' is not hex data (the "
     "library reads it as 000000)\n"
     "devpath: from-text: standard input: line 8: unknown keyword 'Nope' at column 1\n"},
    {{"from-text", "--lenient", "-f", "-"}, "Path(1,5,0x0A0B)\n", 0, "010507000000007fff0400\n", ""},
    // to-text and explain read from-text -f's output back, one path a line, with the same rules.
    {{"to-text", "--lines", "-f", "-"},
     "0101060001007fff0400\r\n\n# x\n0105030000\nzz\n030b04007fff0400",
     1,
     "Pci(0x0,0x1)\n\n\n\n\nPath(3,11)\n",
     "devpath: to-text: standard input: line 4: node Length below 4 at byte offset 0\n"
     "devpath: to-text: standard input: line 5: not a hex digit: 'z' at column 1\n"},
    {{"explain", "--lines", "-f", "-"},
     "# two paths\n7fff0400\n\n03010400 7fff0400\n",
     0,
     "line 2:\n"
     "Offset  Length  Type      SubType           Bytes     Text\n"
     "     0       4  0x7F End  0xFF End of path  7fff0400  (end of path)\n"
     "\n"
     "line 4:\n"
     "Offset  Length  Type            SubType           Bytes     Text\n"
     "     0       4  0x03 Messaging  0x01 ATAPI        03010400  Path(3,1)\n"
     "     4       4  0x7F End        0xFF End of path  7fff0400  (end of path)\n",
     ""},
    {{"to-text", "--lines", "7fff0400"},
     "",
     2,
     "",
     "devpath: to-text: --lines goes with -f FILE (see 'devpath help to-text')"},
    // --json: the result, or the error with its place, one object a line for a batch.
    {{"from-text", "--json", "Pci(0,1)"}, "", 0, "{\"hex\":\"0101060001007fff0400\"}\n", ""},
    {{"from-text", "--json", "Pci(0x100,0)"},
     "",
     1,
     "{\"error\":{\"message\":\"parameter 1 of Pci: '0x100' is too big for its field (the library reads it as "
     "0x0)\",\"column\":5,\"parameter\":1,\"keyword\":\"Pci\"}}\n",
     "devpath: from-text: column 5: parameter 1 of Pci: '0x100' is too big for its field (the library reads it as "
     "0x0)\n"},
    {{"from-text", "--json", "-f", "-"},
     "Pci(0,1)\n\nMsg(1)/(\n",
     1,
     "{\"line\":1,\"hex\":\"0101060001007fff0400\"}\n{\"line\":2,\"skipped\":true}\n"
     "{\"line\":3,\"error\":{\"message\":\"'(' without a matching ')'\",\"column\":8,\"parameter\":null,\"keyword\":"
     "null}}\n",
     "devpath: from-text: standard input: line 3: '(' without a matching ')' at column 8\n"},
    {{"from-text", "--json", "pcie(0)"},
     "",
     1,
     "{\"error\":{\"message\":\"unknown keyword 'pcie' (did you mean Pci or PcieRoot?)\",\"column\":1,"
     "\"parameter\":null,\"keyword\":\"pcie\"}}\n",
     "devpath: from-text: unknown keyword 'pcie' at column 1 (did you mean Pci or PcieRoot?)\n"},
    {{"from-text", "--json", "-o", "x", "Msg(1)"},
     "",
     2,
     "{\"error\":{\"message\":\"from-text: --json and -o do not go together\",\"offset\":null}}\n",
     "devpath: from-text: --json and -o do not go together (see 'devpath help from-text')"},
    {{"to-text", "--json", "0101060001007fff0400"}, "", 0, "{\"text\":\"Pci(0x0,0x1)\"}\n", ""},
    {{"to-text", "--json", "0105030000"},
     "",
     1,
     "{\"error\":{\"message\":\"node Length below 4\",\"offset\":0}}\n",
     "devpath: to-text: node Length below 4 at byte offset 0\n"},
    {{"to-text", "--json", "--lines", "-f", "-"},
     "7fff0400\n\nzz\n",
     1,
     "{\"line\":1,\"text\":\"\"}\n{\"line\":2,\"skipped\":true}\n"
     "{\"line\":3,\"error\":{\"message\":\"not a hex digit: 'z' at column 1\",\"offset\":null}}\n",
     "devpath: to-text: standard input: line 3: not a hex digit: 'z' at column 1\n"},
    // An unknown keyword is named with the keywords nearest to it, one that differs in case alone first;
    // input quoted in a message has its control characters escaped.
    {{"from-text", "pci(0,1)"}, "", 1, "", "devpath: from-text: unknown keyword 'pci' at column 1 (did you mean Pci?)"},
    {{"from-text", "PciRoot(0)/Pcie(0,1)"},
     "",
     1,
     "",
     "devpath: from-text: unknown keyword 'Pcie' at column 12 (did you mean Pci or PcieRoot?)"},
    {{"from-text", "PciRot(0)"},
     "",
     1,
     "",
     "devpath: from-text: unknown keyword 'PciRot' at column 1 (did you mean PciRoot, PcieRoot or Pci?)"},
    {{"from-text", "Pci(\x1b[31mRED,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 5: parameter 1 of Pci: '\\x1B[31mRED' is not a number (the library reads it as 0)\n"},
    {{"from-text", "-f", "-"}, "", 0, "", ""},
    {{"to-text", "--lines", "-f", "/nonexistent/a\nb"},
     "",
     1,
     "",
     "devpath: to-text: cannot open /nonexistent/a\\x0Ab: No such file or directory\n"},
    {{"from-text", "-f", "/nonexistent/paths"},
     "",
     1,
     "",
     "devpath: from-text: cannot open /nonexistent/paths: No such file or directory"},

    // Inputs are bounded: an endless one stops at the limit, hex input at its first character that is
    // neither hex nor white space.
    {{"from-text", "-f", "/dev/zero"},
     "",
     1,
     "",
     "devpath: from-text: /dev/zero: line 1 is longer than the line limit of 4 MiB (4194304 bytes); the rest is not "
     "read\n"},
    {{"to-text", "-f", "/dev/zero"},
     "",
     1,
     "",
     "devpath: to-text: /dev/zero is larger than the input limit of 4 MiB (4194304 bytes)\n"},
    {{"to-text", "--hex-input", "-f", "/dev/zero"},
     "",
     1,
     "",
     "devpath: to-text: not a hex digit: byte 0x00 at column 1\n"},
    {{"to-text", "--hex-input", "-f", "-"},
     "7fff0400 zz",
     1,
     "",
     "devpath: to-text: not a hex digit: 'z' at column 10\n"},
    {{"to-text", "--hex-input", "-f", "-"},
     "7fff\n04\xC3\xA9"
     "00",
     1,
     "",
     "devpath: to-text: not a hex digit: byte 0xC3 at line 2, column 3\n"},

    // Strict reading: every parameter read in full by its reader. The generic forms, as the library reads
    // them and as --lenient gives them.
    {{"from-text", "Path(1,5,0x0A0B)"},
     "",
     1,
     "",
     "devpath: from-text: column 10: parameter 3 of Path: '0x0A0B' is not hex data (the library reads it as 000000)"},
    {{"from-text", "--lenient", "Path(1,5,0x0A0B)"}, "", 0, "010507000000007fff0400\n", ""},
    {{"from-text", "Path(1,5,0A 0B)"},
     "",
     1,
     "",
     "devpath: from-text: column 10: parameter 3 of Path: '0A 0B' is not hex data (the library reads it as 0000)"},
    {{"from-text", "--lenient", "Path(1,5,0A 0B)"}, "", 0, "0105060000007fff0400\n", ""},
    {{"from-text", "Path(1,5,0A0)"},
     "",
     1,
     "",
     "devpath: from-text: column 10: parameter 3 of Path: '0A0' is not hex data of whole bytes (the library reads it "
     "as 0a)"},
    {{"from-text", "--lenient", "Path(1,5,0A0)"}, "", 0, "010505000a7fff0400\n", ""},
    {{"from-text", "Path(256,5)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 1 of Path: '256' is too big for its field (the library reads it as 0)"},
    {{"from-text", "Path(99999999999999999999999,5)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 1 of Path: '99999999999999999999999' is too big for its field (the "
     "library reads it as 255)"},
    {{"from-text", "--lenient", "Path(99999999999999999999999,5)"}, "", 0, "ff0504007fff0400\n", ""},
    {{"from-text", "HardwarePath(x)"},
     "",
     1,
     "",
     "devpath: from-text: column 14: parameter 1 of HardwarePath: 'x' is not a number (the library reads it as 0)"},
    {{"from-text", "Path(0x1,0x)"},
     "",
     1,
     "",
     "devpath: from-text: column 10: parameter 2 of Path: '0x' is not a number (the library reads it as 0x0)"},
    {{"from-text", "Path(1,5,0A0B,7)"},
     "",
     1,
     "",
     "devpath: from-text: column 15: parameter 4 of Path: '7' is beyond the parameters Path takes (the library "
     "ignores it)"},
    {{"from-text", "Path(1,5,0A0B,)"},
     "",
     1,
     "",
     "devpath: from-text: column 15: parameter 4 of Path: '' is beyond the parameters Path takes (the library "
     "ignores it)"},
    // An empty parameter is the form's default; a later node's column counts from the start of the path.
    {{"from-text", "Path(1,5,)"}, "", 0, "010504007fff0400\n", ""},
    {{"from-text", "Msg(11)/Pci(0,1)/Path(1,5,0x0A0B)"},
     "",
     1,
     "",
     "devpath: from-text: column 27: parameter 3 of Path: '0x0A0B' is not hex data (the library reads it as 000000)"},
    // Hardware: numbers in either base, fitting their fields.
    {{"from-text", "Pci(0,0x1F)"},
     "",
     0,
     "010106001f00"
     "7fff0400\n",
     ""},
    {{"from-text", "Pci(12ab,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 5: parameter 1 of Pci: '12ab' is not a number (the library reads it as 12)"},
    {{"from-text", "Pci(0x100,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 5: parameter 1 of Pci: '0x100' is too big for its field (the library reads it as "
     "0x0)"},
    {{"from-text", "Ctrl(0x100000000)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 1 of Ctrl: '0x100000000' is too big for its field (the library reads "
     "it as 0x0)"},
    {{"from-text", "Pci(0,1,2)"},
     "",
     1,
     "",
     "devpath: from-text: column 9: parameter 3 of Pci: '2' is beyond the parameters Pci takes (the library ignores "
     "it)"},
    // ACPI: an identifier the reader takes apart itself must come back as typed: three letters of any kind
    // (either case) and a product number that fits 16 bits.
    {{"from-text", "Acpi(HWP0002,0x0)"},
     "",
     0,
     "02010c00f02202000000000"
     "07fff0400\n",
     ""},
    {{"from-text", "Acpi(pnp0a03,0)"},
     "",
     0,
     "02010c00d041030a00000000"
     "7fff0400\n",
     ""},
    {{"from-text", "Acpi(PN0A03,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 1 of Acpi: 'PN0A03' is not taken as typed (the library writes the node "
     "as PciRoot(0x0))"},
    {{"from-text", "Acpi(PNP10A03,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 1 of Acpi: 'PNP10A03' has '10A03', which is too big for its field "
     "(the library reads it as A03)"},
    {{"from-text", "AcpiAdr(1,x)"},
     "",
     1,
     "",
     "devpath: from-text: column 11: parameter 2 of AcpiAdr: 'x' is not a number (the library reads it as 0)"},
    {{"from-text", "Acpi(PNP0A03,0x100000000)"},
     "",
     1,
     "",
     "devpath: from-text: column 14: parameter 2 of Acpi: '0x100000000' is too big for its field (the library reads "
     "it as 0x0)"},
    {{"from-text", "PciRoot(0x1,2)"},
     "",
     1,
     "",
     "devpath: from-text: column 13: parameter 2 of PciRoot: '2' is beyond the parameters PciRoot takes (the "
     "library ignores it)"},
    // BBS: a word or a number; a description the node cannot hold as typed.
    {{"from-text", "BBS(Flopy,abc,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 5: parameter 1 of BBS: 'Flopy' is not a number or one of Floppy, HD, CDROM, "
     "PCMCIA, USB, Network (the library reads it as 0)"},
    {{"from-text", "BBS(HD,abc,0x10000)"},
     "",
     1,
     "",
     "devpath: from-text: column 12: parameter 3 of BBS: '0x10000' is too big for its field (the library reads it "
     "as 0x0)"},
    {{"from-text", "BBS(HD,\xE2\x82\xAC,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 8: parameter 2 of BBS: '\xE2\x82\xAC' is not taken as typed (the library reads it "
     "as \xC2\xAC)"},
    // Storage and USB: words, groups the reader splits itself, fields of every width.
    {{"from-text", "Ata(Primary,Maser,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 13: parameter 2 of Ata: 'Maser' is not a number or one of Master, Slave (the "
     "library reads it as 0)"},
    {{"from-text", "SasEx(0x1,0x2,0x3,SATA,Externl,Expanded,1)"},
     "",
     1,
     "",
     "devpath: from-text: column 24: parameter 5 of SasEx: 'Externl' is not a number or one of External, Internal "
     "(the library reads it as 0)"},
    {{"from-text", "NVMe(1,0-1-2-3-4-5-6-7)"},
     "",
     0,
     "03171000010000000706050403020100"
     "7fff0400\n",
     ""},
    {{"from-text", "NVMe(1,00-11-2x-33-44-55-66-77)"},
     "",
     1,
     "",
     "devpath: from-text: column 8: parameter 2 of NVMe: '00-11-2x-33-44-55-66-77' has '2x', which is not a number "
     "(the library reads it as 2)"},
    {{"from-text", "NVMe(1,100-1-2-3-4-5-6-7)"},
     "",
     1,
     "",
     "devpath: from-text: column 8: parameter 2 of NVMe: '100-1-2-3-4-5-6-7' has '100', which is too big for its "
     "field (the library reads it as 0)"},
    {{"from-text", "NVMe(1,00-11-22-33-44-55-66-77-88)"},
     "",
     1,
     "",
     "devpath: from-text: column 8: parameter 2 of NVMe: '00-11-22-33-44-55-66-77-88' has '88', which the library "
     "ignores"},
    {{"from-text", "Sata(1,0x10000,3)"},
     "",
     1,
     "",
     "devpath: from-text: column 8: parameter 2 of Sata: '0x10000' is too big for its field (the library reads it "
     "as 0x0)"},
    // A serial number is kept as typed, in the quotes the writer adds or without them.
    {{"from-text", "UsbWwid(1,2,3,abc)"}, "", 0, "031010000300010002006100620063007fff0400\n", ""},
    {{"from-text", "UsbClass(0x1,0x2,0x3,0x4,0x5,6)"},
     "",
     1,
     "",
     "devpath: from-text: column 30: parameter 6 of UsbClass: '6' is beyond the parameters UsbClass takes (the "
     "library ignores it)"},
    // Vendor nodes and UART: GUIDs, vendor data, the words a reader falls back to.
    {{"from-text", "VenHw(1234567-1234-1234-1234-123456789abc)"},
     "",
     1,
     "",
     "devpath: from-text: column 7: parameter 1 of VenHw: '1234567-1234-1234-1234-123456789abc' is not a GUID (the "
     "library reads it as 00000000-0000-0000-0000-000000000000)"},
    {{"from-text", "VenHw(12345678-1234-1234-1234-123456789abc,0A0)"},
     "",
     1,
     "",
     "devpath: from-text: column 44: parameter 2 of VenHw: '0A0' is not hex data of whole bytes (the library reads "
     "it as 0000)"},
    {{"from-text", "UartFlowCtrl(None)"},
     "",
     0,
     "030a18009d9a49372f54894ca02635da142094e400000000"
     "7fff0400\n",
     ""},
    {{"from-text", "UartFlowCtrl(Foo)"},
     "",
     1,
     "",
     "devpath: from-text: column 14: parameter 1 of UartFlowCtrl: 'Foo' is not one of None, XonXoff, Hardware (the "
     "library "
     "reads it as None)"},
    {{"from-text", "Uart(115200,8,Even,1)"},
     "",
     1,
     "",
     "devpath: from-text: column 15: parameter 3 of Uart: 'Even' is not taken as typed (the library reads it as E)"},
    {{"from-text", "Uart(115200,300,N,1)"},
     "",
     1,
     "",
     "devpath: from-text: column 13: parameter 2 of Uart: '300' is too big for its field (the library reads it as "
     "44)"},
    {{"from-text", "VenPcAnsi(1)"},
     "",
     1,
     "",
     "devpath: from-text: column 11: VenPcAnsi takes no parameters (the library ignores '1')"},
    {{"from-text", "VenUtf8(,N)"},
     "",
     1,
     "",
     "devpath: from-text: column 9: VenUtf8 takes no parameters (the library ignores ',N')"},
    // Network and wireless: addresses, option words, a gateway without its mask.
    {{"from-text", "IPv4(192.168.0.1.5,TCP,Static,192.168.0.2)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 1 of IPv4: '192.168.0.1.5' is not an IPv4 address (the library reads "
     "it as 192.168.0.1)"},
    {{"from-text", "IPv4(192.168.0.1,TCP,DHCQ,192.168.0.2)"},
     "",
     1,
     "",
     "devpath: from-text: column 22: parameter 3 of IPv4: 'DHCQ' is not one of DHCP, Static (the library reads it as "
     "DHCP)"},
    {{"from-text", "IPv4(192.168.0.1,UDP,Static,192.168.0.2,192.168.0.254)"},
     "",
     1,
     "",
     "devpath: from-text: column 41: parameter 5 of IPv4: '192.168.0.254' is not taken as typed (the library reads "
     "it as 0.0.0.0)"},
    {{"from-text", "IPv6(fe80::1,TCP,Statik,::2)"},
     "",
     1,
     "",
     "devpath: from-text: column 18: parameter 3 of IPv6: 'Statik' is not one of Static, StatelessAutoConfigure, "
     "StatefulAutoConfigure (the "
     "library reads it as StatefulAutoConfigure)"},
    {{"from-text", "MAC(00112233445,1)"},
     "",
     1,
     "",
     "devpath: from-text: column 5: parameter 1 of MAC: '00112233445' is not hex data of whole bytes (the library "
     "reads it as 000000000000)"},
    {{"from-text", "Vlan(70000)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 1 of Vlan: '70000' is too big for its field (the library reads it as "
     "4464)"},
    {{"from-text", "iSCSI(iqn.x,1,0,None,None,None,UDP)"},
     "",
     1,
     "",
     "devpath: from-text: column 32: parameter 7 of iSCSI: 'UDP' is not the word TCP (the library reads it as "
     "reserved)"},
    {{"from-text", "Uri(a,b)"},
     "",
     1,
     "",
     "devpath: from-text: column 7: parameter 2 of Uri: 'b' is beyond the parameters Uri takes (the library ignores "
     "it)"},
    {{"from-text", "Wi-Fi(abcdefghijabcdefghijabcdefghijabc)"},
     "",
     1,
     "",
     "devpath: from-text: column 7: parameter 1 of Wi-Fi: 'abcdefghijabcdefghijabcdefghijabc' is not taken as typed "
     "(the library reads it as abcdefghijabcdefghijabcdefghijab)"},
    {{"from-text", "BluetoothLE(001122334455,256)"},
     "",
     1,
     "",
     "devpath: from-text: column 26: parameter 2 of BluetoothLE: '256' is too big for its field (the library reads "
     "it as 0)"},
    // Media: a signature a form leaves out, a partition type word.
    {{"from-text", "HD(1,MBX,0x1234,0x800,0x1000)"},
     "",
     1,
     "",
     "devpath: from-text: column 6: parameter 2 of HD: 'MBX' is not a number or one of MBR, GPT (the library reads "
     "it as 0)"},
    {{"from-text", "HD(1,3,5,0x800,0x1000)"},
     "",
     1,
     "",
     "devpath: from-text: column 8: parameter 3 of HD: '5' is not taken as typed (the library reads it as 0)"},
    {{"from-text", "Fv(1234)"},
     "",
     1,
     "",
     "devpath: from-text: column 4: parameter 1 of Fv: '1234' is not a GUID (the library reads it as "
     "00000000-0000-0000-0000-000000000000)"},
    {{"from-text", "Offset(0x10,x)"},
     "",
     1,
     "",
     "devpath: from-text: column 13: parameter 2 of Offset: 'x' is not a number (the library reads it as 0)"},
    {{"from-text", "CDROM(1,0x10,0x20,1)"},
     "",
     1,
     "",
     "devpath: from-text: column 19: parameter 4 of CDROM: '1' is beyond the parameters CDROM takes (the library "
     "ignores it)"},
};

class DevpathTest : public ::testing::TestWithParam<Case> {};

TEST_P(DevpathTest, PrintsAndExitsAsExpected) {
  const Case &C = GetParam();
  const Outcome Result = Devpath(C.Arguments, C.Input);
  EXPECT_EQ(Result.Status, C.Status);
  EXPECT_EQ(Result.Out, C.Out);
  if (!C.Err.empty() && C.Err.back() == '\n')
    EXPECT_EQ(Result.Err, C.Err);
  else
    EXPECT_EQ(Result.Err.substr(0, Result.Err.find('\n')), C.Err);
}

INSTANTIATE_TEST_SUITE_P(Cases, DevpathTest, ::testing::ValuesIn(Cases));

TEST(Devpath, HelpGoesToStandardOutput) {
  for (const std::vector<std::string> &Arguments : {std::vector<std::string>{"--help"},
                                                    {"from-text", "--help"},
                                                    {"to-text", "--help"},
                                                    {"help"},
                                                    {"help", "to-text"},
                                                    {"help", "--", "from-text"},
                                                    {"from-text", "-o", "x", "--help"}}) {
    const Outcome Result = Devpath(Arguments);
    EXPECT_EQ(Result.Status, 0);
    EXPECT_EQ(Result.Out.rfind("usage: devpath", 0), 0u) << Result.Out;
    EXPECT_EQ(Result.Err, "");
  }
}

TEST(Devpath, StreamsThatCannotBeReadOrWrittenAreErrors) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const struct {
    std::vector<std::string> Arguments;
    Streams Use;
    std::string Err;
  } Cases[] = {
      {{"from-text", "Msg(1)"},
       {nullptr, "/dev/full"},
       "devpath: cannot write standard output: No space left on device"},
      {{"to-text", "7fff0400"},
       {nullptr, "/dev/full"},
       "devpath: cannot write standard output: No space left on device"},
      {{"--help"}, {nullptr, "/dev/full"}, "devpath: cannot write standard output: No space left on device"},
      {{"to-text", "-f", "-"}, {"/", nullptr}, "devpath: to-text: cannot read standard input: Is a directory"},
  };
  for (const auto &Case : Cases) {
    const Outcome Result = Devpath(Case.Arguments, "", Case.Use);
    EXPECT_EQ(Result.Status, 1) << Case.Err;
    EXPECT_EQ(Result.Err, Case.Err + "\n");
  }
}

TEST(Devpath, RawBytesGoToTheOutputFileAndReadBack) {
  const std::string File = Scratch("path.bin");
  const Outcome Written = Devpath({"from-text", "-o", File, "HardwarePath(5,0A0B),\\EFI\\BOOT"});
  EXPECT_EQ(Written.Status, 0) << Written.Err;
  EXPECT_EQ(Written.Out, "");
  EXPECT_EQ(Slurp(File).size(), 6u + 4 + 24 + 4);
  const Outcome Read = Devpath({"to-text", "-f", File});
  EXPECT_EQ(Read.Status, 0) << Read.Err;
  EXPECT_EQ(Read.Out.rfind("Path(1,5,0A0B),", 0), 0u) << Read.Out;
  std::remove(File.c_str());
}

// The input limit is exact: a file of 4 MiB is read (and is no path), one byte more is refused unread.
TEST(Devpath, InputsUpToTheLimitAreRead) {
  const std::string File = Scratch("limit.bin");
  constexpr size_t Limit = size_t{4} << 20;
  for (const size_t Size : {Limit, Limit + 1}) {
    std::ofstream(File, std::ios::binary) << std::string(Size, '\x7f');
    const Outcome Result = Devpath({"to-text", "-f", File});
    EXPECT_EQ(Result.Status, 1);
    const std::string Refused =
        "devpath: to-text: " + File + " is larger than the input limit of 4 MiB (4194304 bytes)\n";
    if (Size == Limit)
      EXPECT_NE(Result.Err, Refused);
    else
      EXPECT_EQ(Result.Err, Refused);
  }
  std::remove(File.c_str());
}

// A batch is bounded by line, not by file: a line of 4 MiB (a CR after it not counted) is read and the lines
// after it too; a longer one stops the batch at once, after the lines before it.
TEST(Devpath, BatchLinesUpToTheLimitAreRead) {
  const std::string File = Scratch("lines.txt");
  constexpr size_t Limit = size_t{4} << 20;
  const std::string Msg = "030104007fff0400\n";
  for (const std::string &Ending : {std::string("\n"), std::string("\r\n")}) {
    std::ofstream(File, std::ios::binary) << "Msg(1)\n" << std::string(Limit, 'a') << Ending << "Msg(1)";
    const Outcome Read = Devpath({"from-text", "--lenient", "-f", File});
    EXPECT_EQ(Read.Out, Msg + "\n" + Msg);
    EXPECT_EQ(Read.Err, "devpath: from-text: " + File + ": line 2: file path too long for one node at column 1\n");
  }
  std::ofstream(File, std::ios::binary) << "Msg(1)\n" << std::string(Limit + 1, 'a') << "\nMsg(1)\n";
  const Outcome Refused = Devpath({"from-text", "-f", File});
  EXPECT_EQ(Refused.Status, 1);
  EXPECT_EQ(Refused.Out, Msg);
  EXPECT_EQ(Refused.Err, "devpath: from-text: " + File +
                             ": line 2 is longer than the line limit of 4 MiB (4194304 bytes); the rest is not read\n");
  std::remove(File.c_str());
}

// The batch round trip: from-text -f's output fed to to-text --lines gives back every line, blank lines and
// comments as empty lines.
TEST(Devpath, BatchRoundTripGivesBackTheLines) {
  std::string Texts = "# boot paths\n\n";
  std::ifstream Corpus(PCIHOOK_BOOT_PATH_CORPUS);
  for (std::string Line; std::getline(Corpus, Line);)
    if (Line.rfind("text ", 0) == 0) Texts += Line.substr(5) + "\n";
  const Outcome Hex = Devpath({"from-text", "-f", "-"}, Texts);
  ASSERT_EQ(Hex.Status, 0) << Hex.Err;
  const Outcome Back = Devpath({"to-text", "--lines", "-f", "-"}, Hex.Out);
  EXPECT_EQ(Back.Status, 0) << Back.Err;
  EXPECT_EQ(Back.Out, "\n\n" + Texts.substr(Texts.find("\n\n") + 2));
}

struct ReportCase {
  std::vector<std::string> Arguments;
  int Status;
  std::string Err;  // the first line of standard error
};

void PrintTo(const ReportCase &C, std::ostream *Out) {
  for (const std::string &Argument : C.Arguments) *Out << "'" << Argument << "' ";
}

// boot-report refuses what it cannot read with a message, never an abort, and a file that could not be
// read has no file offset to name.
const ReportCase ReportCases[] = {
    {{"/"}, 1, "boot-report: / is a directory"},
    {{"/nonexistent/PciDeviceHook.efi"},
     1,
     "boot-report: cannot open /nonexistent/PciDeviceHook.efi: No such file or directory"},
    {{"/dev/zero"}, 1, "boot-report: /dev/zero is not a regular file (a stream or a device)"},
    {{"--", "/dev/null"}, 1, "boot-report: /dev/null is not a regular file (a stream or a device)"},
    {{""}, 2, "boot-report: the image file name is empty"},
    {{"a.efi", "b.efi"}, 2, "boot-report: takes at most one image file"},
    {{"-x"}, 2, "boot-report: unknown option -x"},
};

class BootReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(BootReportTest, RefusesWithAMessage) {
  const ReportCase &C = GetParam();
  const Outcome Result = RunProgram(BOOT_REPORT_PROGRAM, C.Arguments);
  EXPECT_EQ(Result.Status, C.Status);
  EXPECT_EQ(Result.Out, "");
  EXPECT_EQ(Result.Err.substr(0, Result.Err.find('\n')), C.Err);
}

INSTANTIATE_TEST_SUITE_P(Cases, BootReportTest, ::testing::ValuesIn(ReportCases));

TEST(BootReport, ReadsAFileThatIsNoImageAndNamesTheOffset) {
  const std::string File = Scratch("not-an-image.efi");
  std::ofstream(File, std::ios::binary) << std::string(100, 'x');
  const Outcome Result = RunProgram(BOOT_REPORT_PROGRAM, {File});
  EXPECT_EQ(Result.Status, 1);
  EXPECT_EQ(Result.Err, "boot-report: " + File + ": no MZ signature (file offset 0x0)\n");
  std::remove(File.c_str());
}

TEST(BootReport, HelpAndVersionGoToStandardOutput) {
  const Outcome Help = RunProgram(BOOT_REPORT_PROGRAM, {"--help"});
  EXPECT_EQ(Help.Status, 0);
  EXPECT_EQ(Help.Out.rfind("usage: boot-report", 0), 0u) << Help.Out;
  const Outcome Version = RunProgram(BOOT_REPORT_PROGRAM, {"--version"});
  EXPECT_EQ(Version.Status, 0);
  EXPECT_EQ(Version.Out, "boot-report " PCIHOOK_VERSION "\n");
}

// Hostile input: every one is answered with one clear line on standard error, exit status 1 (bad input) or
// 2 (bad usage) and no output but from-text -f's empty line for a path in error; never a crash, a hang or
// a partial result.
const std::string Parentheses(size_t{1} << 20, '(');

std::string AddressList(int Count) {
  std::string Text = "AcpiAdr(1";
  for (int i = 2; i < Count; ++i) Text += "," + std::to_string(i);
  return Text + ")";
}

std::string BadAddressList(int Count) { return AddressList(Count).insert(AddressList(Count).size() - 1, ",x"); }

const Case HostileCases[] = {
    // Empty input.
    {{"to-text", ""}, "", 1, "", "devpath: to-text: no end-of-path node at byte offset 0"},
    {{"to-text", "-f", "-"}, "", 1, "", "devpath: to-text: no end-of-path node at byte offset 0"},
    {{"to-text", "--hex-input", "-f", "-"}, "", 1, "", "devpath: to-text: no end-of-path node at byte offset 0"},
    {{"to-text"}, "", 2, "", "devpath: to-text needs HEX or -f FILE (see 'devpath help to-text')"},
    {{"from-text"}, "", 2, "", "devpath: from-text takes one TEXT (see 'devpath help from-text')"},
    // Odd and non-hex digits.
    {{"to-text", "7fff04 0"}, "", 1, "", "devpath: to-text: odd number of hex digits: the last one is at column 8"},
    {{"to-text",
      "7fff\xC3\xA9"
      "0400"},
     "",
     1,
     "",
     "devpath: to-text: not a hex digit: byte 0xC3 at column 5"},
    // Truncated nodes, a Length of 0, Lengths far beyond the path; as hex and as raw bytes.
    {{"to-text", "0105"}, "", 1, "", "devpath: to-text: node header runs past the end of the path at byte offset 0"},
    {{"to-text", "010506000a"}, "", 1, "", "devpath: to-text: node runs past the end of the path at byte offset 0"},
    {{"to-text", "-f", "-"},
     std::string("\x01\x05\x06", 3),
     1,
     "",
     "devpath: to-text: node header runs past the end of the path at byte offset 0"},
    {{"to-text",
      "01050000"
      "7fff0400"},
     "",
     1,
     "",
     "devpath: to-text: node Length below 4 at byte offset 0"},
    {{"to-text", "-f", "-"},
     std::string("\x01\x05\x00\x00\x7f\xff\x04\x00", 8),
     1,
     "",
     "devpath: to-text: node Length below 4 at byte offset 0"},
    {{"to-text",
      "0105ffff0a0b"
      "7fff0400"},
     "",
     1,
     "",
     "devpath: to-text: node runs past the end of the path at byte offset 0"},
    {{"to-text", "-f", "-"},
     std::string("\x01\x04\xff\xff\x00\x00", 6),
     1,
     "",
     "devpath: to-text: node runs past the end of the path at byte offset 0"},
    {{"to-text", "7fffffff"}, "", 1, "", "devpath: to-text: node runs past the end of the path at byte offset 0"},
    // 1 MiB of "(", alone and after a node.
    {{"from-text", "-f", "-"},
     Parentheses,
     1,
     "\n",
     "devpath: from-text: standard input: line 1: '(' without a matching ')' at column 1"},
    {{"from-text", "-f", "-"},
     "Msg(1)/" + Parentheses,
     1,
     "\n",
     "devpath: from-text: standard input: line 1: '(' without a matching ')' at column 8"},
    // Nested parentheses inside a parameter: the message quotes its start, not 2 MB.
    {{"from-text", "-f", "-"},
     "Pci(0," + Parentheses + std::string(Parentheses.size(), ')') + ")",
     1,
     "\n",
     "devpath: from-text: standard input: line 1: column 7: parameter 2 of Pci: '" + std::string(60, '(') +
         "...' (2097152 characters) is not a number (the library reads it as 0)"},
    // Text from outside is quoted with its controls escaped.
    {{"from-text", "Pci(0x1\x1B[2J,0)"},
     "",
     1,
     "",
     "devpath: from-text: column 5: parameter 1 of Pci: '0x1\\x1B[2J' is not a number (the library reads it as "
     "0x1)"},
    // Node texts that would read back as other nodes, or reach the terminal raw, are written generic: three
    // file paths named like nodes; "a", ESC "[2J", LF, "b"; U+202E.
    {{"to-text",
      "04041E0050006300690052006F006F007400280030007800300029000000"
      "04042000500063006900280030007800310046002C0030007800320029000000"
      "7fff0400"},
     "",
     0,
     "Path(4,4,50006300690052006F006F007400280030007800300029000000)/"
     "Path(4,4,500063006900280030007800310046002C0030007800320029000000)\n",
     ""},
    {{"to-text", "0404140061001b005b0032004a000a00620000007fff0400"},
     "",
     0,
     "Path(4,4,61001B005B0032004A000A0062000000)\n",
     ""},
    {{"to-text", "04040C0061002E20620000007fff0400"}, "", 0, "Path(4,4,61002E2062000000)\n", ""},
    // A --json command answers every failure with a JSON error object: a file or folder that is not there,
    // a usage error.
    {{"load-option", "--json", "/nonexistent-devpath-test"},
     "",
     1,
     "{\"error\":{\"message\":\"cannot open /nonexistent-devpath-test: No such file or directory\",\"offset\":null}}\n",
     "devpath: load-option: cannot open /nonexistent-devpath-test: No such file or directory"},
    {{"boot-entries", "--json", "/nonexistent-devpath-test"},
     "",
     1,
     "{\"error\":{\"message\":\"/nonexistent-devpath-test: no such folder\",\"offset\":null}}\n",
     "devpath: boot-entries: /nonexistent-devpath-test: no such folder"},
    {{"explain", "--json", "--bogus"},
     "",
     2,
     "{\"error\":{\"message\":\"explain: unknown option --bogus\",\"offset\":null}}\n",
     "devpath: explain: unknown option --bogus (see 'devpath help explain')"},
    // CRLF line ends read as LF ones in hex files too.
    {{"to-text", "--hex-input", "-f", "-"}, "01 01 06 00 00 1f\r\n7f ff 04 00\r\n", 0, "Pci(0x1F,0x0)\n", ""},
    // One rule for empty items of a comma list: none anywhere.
    {{"make-load-option", "--description", "A", "--path", "Msg(1)", "--attributes", "active,", "-o", "-"},
     "",
     1,
     "",
     "devpath: make-load-option: --attributes: empty item 2 in 'active,'"},
    {{"make-load-option", "--description", "A", "--path", "Msg(1)", "--attributes", "active,,hidden", "-o", "-"},
     "",
     1,
     "",
     "devpath: make-load-option: --attributes: empty item 2 in 'active,,hidden'"},
    // Invalid UTF-8: a stray byte, an encoded surrogate, a value past U+10FFFF.
    {{"from-text", "\xFF"}, "", 1, "", "devpath: from-text: invalid UTF-8 at column 1"},
    {{"from-text", "Msg(\xED\xA0\x80)"}, "", 1, "", "devpath: from-text: invalid UTF-8 at column 5"},
    {{"from-text", "Path(1,1,\xF4\x90\x80\x80)"}, "", 1, "", "devpath: from-text: invalid UTF-8 at column 10"},
    // A character beyond U+FFFF is taken as a surrogate pair; a NUL would end the text early and drop the
    // rest.
    {{"from-text", "\\EFI\\\xF0\x9F\x98\x80"}, "", 0, "040414005c004500460049005c003dd800de00007fff0400\n", ""},
    {{"from-text", "-f", "-"},
     std::string("Msg(1)\0/Msg(2)", 14),
     1,
     "\n",
     "devpath: from-text: standard input: line 1: NUL character at column 7"},
    // Strict reading's work grows with the path: a list of sixteen thousand addresses is read through, and a
    // bad last one is named.
    {{"from-text", "-f", "-"},
     BadAddressList(16000),
     1,
     "\n",
     "devpath: from-text: standard input: line 1: column " + std::to_string(BadAddressList(16000).size() - 1) +
         ": parameter 16000 of AcpiAdr: 'x' is not a number (the library reads it as 0)"},
};

class DevpathHostileInput : public ::testing::TestWithParam<Case> {};

TEST_P(DevpathHostileInput, GetsOneClearLineAndStatusOneOrTwo) {
  const Case &C = GetParam();
  const Outcome Result = Devpath(C.Arguments, C.Input);
  EXPECT_EQ(Result.Status, C.Status);
  EXPECT_EQ(Result.Out, C.Out);
  EXPECT_EQ(Result.Err.substr(0, Result.Err.find('\n')), C.Err);
}

INSTANTIATE_TEST_SUITE_P(Cases, DevpathHostileInput, ::testing::ValuesIn(HostileCases));

// Out of memory is a message and status 1 in every command, with a JSON error object under --json, not an
// abort: explain of a 1 MiB path in 80 MB of address space.
TEST(DevpathOutOfMemory, IsAMessageAndStatusOne) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  const std::string File = Scratch("big.bin");
  {
    std::ofstream Out(File, std::ios::binary);
    const std::string Node("\x01\x01\x06\x00\x00\x1f", 6);
    for (int i = 0; i < 174762; ++i) Out << Node;
    Out << std::string("\x7f\xff\x04\x00", 4);
  }
  const Outcome Result =
      RunProgram("/bin/sh", {"-c", "ulimit -v 80000 && exec \"$0\" explain --json -f \"$1\"", DEVPATH_PROGRAM, File});
  EXPECT_EQ(Result.Status, 1);
  EXPECT_EQ(Result.Out, "{\"error\":{\"message\":\"out of memory\",\"offset\":null}}\n");
  EXPECT_EQ(Result.Err, "devpath: explain: out of memory\n");
}

}  // namespace
