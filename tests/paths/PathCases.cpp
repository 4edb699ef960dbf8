// The whole-path case tables: see PathCases.h.
#include "PathCases.h"

#include <initializer_list>

#include "Base.h"

namespace {

// A case's text for test names; very long texts are cut.
std::string Brief(const std::u16string &Text) {
  constexpr size_t Limit = 60;
  std::string Utf8Text;
  for (const char16_t c : Text.substr(0, Limit)) Utf8Text += c < 0x80 ? static_cast<char>(c) : '?';
  return Text.size() > Limit ? Utf8Text + "...(" + std::to_string(Text.size()) + " units)" : Utf8Text;
}

// "\a.b" as a file-path node: the name as CHAR16 with its NUL.
constexpr char FileNode[] =
    "0404"
    "0E00"
    "5C00"
    "6100"
    "2E00"
    "6200"
    "0000";
constexpr char Hw[] = "010506000A0B";  // HardwarePath(5,0A0B)
constexpr char Msg[] = "030B0400";     // Msg(11)
constexpr char EndInstance[] = "7F010400";
constexpr char End[] = "7FFF0400";

std::string Cat(std::initializer_list<const char *> Parts) {
  std::string Text;
  for (const char *Part : Parts) Text += Part;
  return Text;
}

}  // namespace

const std::vector<FromTextCase> &FromTextCases() {
  static const std::vector<FromTextCase> Cases = {
      {u"", End},
      {u"HardwarePath(5,0A0B)", Cat({Hw, End})},
      {u"HardwarePath(5,0A0B)/Msg(11)", Cat({Hw, Msg, End})},
      // A leading and a trailing '/' are allowed.
      {u"/HardwarePath(5,0A0B)/Msg(11)/", Cat({Hw, Msg, End})},
      {u"/", End},
      // Instances: each but the last ends with the end-of-instance node; an instance may be empty.
      {u"HardwarePath(5,0A0B),Msg(11)", Cat({Hw, EndInstance, Msg, End})},
      {u"HardwarePath(5,0A0B)/,/Msg(11)", Cat({Hw, EndInstance, Msg, End})},
      {u"HardwarePath(5,0A0B),", Cat({Hw, EndInstance, End})},
      {u",,", Cat({EndInstance, EndInstance, End})},
      // Text without '(' is a file path, kept as it stands.
      {u"\\a.b", Cat({FileNode, End})},
      {u"HardwarePath(5,0A0B)/\\a.b,\\a.b", Cat({Hw, FileNode, EndInstance, FileNode, End})},
      {u" ", Cat({"04040800"
                  "2000"
                  "0000",
                  End})},
      // '/' and ',' inside parentheses belong to the node; so do nested parentheses.
      {u"Path(1,2,0A),Msg(11)", Cat({"010205000A", EndInstance, Msg, End})},
      {u"MediaPath(4,(a/b,c))/Msg(11)", Cat({"040406000000", Msg, End})},
  };
  return Cases;
}

const std::vector<FromTextError> &FromTextErrors() {
  static const std::vector<FromTextError> Cases = {
      {u"Nope(1)", EFI_NOT_FOUND, "unknown keyword", 0},
      {u"Msg(11)/HardwarePat(1)", EFI_NOT_FOUND, "unknown keyword", 8},
      {u"Msg(11),HardwarePathX(1)", EFI_NOT_FOUND, "unknown keyword", 8},
      {u"msg(11)", EFI_NOT_FOUND, "unknown keyword", 0},
      {u"(11)", EFI_NOT_FOUND, "unknown keyword", 0},
      {u"Msg(11)//Msg(11)", EFI_INVALID_PARAMETER, "empty node", 8},
      {u"//", EFI_INVALID_PARAMETER, "empty node", 1},
      {u"Msg(11),//", EFI_INVALID_PARAMETER, "empty node", 9},
      {u"Msg(11", EFI_INVALID_PARAMETER, "'(' without a matching ')'", 3},
      {u"Msg(11)/Path((1,2)", EFI_INVALID_PARAMETER, "'(' without a matching ')'", 12},
      {u"Msg(11))", EFI_INVALID_PARAMETER, "text after the node's ')'", 7},
      {u"Msg(11)x/Msg(11)", EFI_INVALID_PARAMETER, "text after the node's ')'", 7},
      {u"Msg(11)/a)b", EFI_INVALID_PARAMETER, "')' without a matching '('", 9},
      // An end-of-path node would cut the path short.
      {u"Msg(11)/Path(127,255)/Msg(11)", EFI_INVALID_PARAMETER, "end-of-path node inside the path", 8},
      {u"Path(0x7F,0xFF,00)", EFI_INVALID_PARAMETER, "end-of-path node inside the path", 0},
      // The file-path node's Length holds at most 32764 code units and the NUL.
      {u"Msg(11)/" + std::u16string(32765, u'x'), EFI_BAD_BUFFER_SIZE, "file path too long for one node", 8},
      // A reader that builds no node: here, data too long for a generic node.
      {u"Msg(11)/Msg(1," + std::u16string(131064, u'0') + u")", EFI_OUT_OF_RESOURCES, "the node could not be created",
       8},
  };
  return Cases;
}

const std::vector<ToTextCase> &ToTextCases() {
  static const std::vector<ToTextCase> Cases = {
      {"7FFF0400", u""},
      // Length 6 is not the controller node's fixed 8 bytes: the generic form keeps every byte.
      {"010506000A0B"
       "7FFF0400",
       u"Path(1,5,0A0B)"},
      {"01AA040001BB0500FF"
       "7FFF0400",
       u"Path(1,170)/Path(1,187,FF)"},
      {"01AA0400"
       "7F010400"
       "01BB0400"
       "7F010400"
       "7FFF0400",
       u"Path(1,170),Path(1,187),"},
      {"7F010400"
       "7F010400"
       "7FFF0400",
       u",,"},
      // An end-of-instance node of another Length is no separator; nor are other end SubTypes.
      {"7F01050000"
       "7F020400"
       "7FFF0400",
       u"Path(127,1,00)/Path(127,2)"},
      {"20FF0600ABCD"
       "7FFF0400",
       u"Path(32,255,ABCD)"},
      // Hostile bytes: a text that would read back as another kind, or that holds a control or
      // bidirectional character or a lone surrogate, goes out in the generic form. Three file paths named
      // like nodes must not show as PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0).
      {"04041E0050006300690052006F006F007400280030007800300029000000"
       "04042000500063006900280030007800310046002C0030007800320029000000"
       "04042E00530061007400610028003000780030002C003000780046004600460046002C0030007800300029000000"
       "7FFF0400",
       u"Path(4,4,50006300690052006F006F007400280030007800300029000000)/"
       u"Path(4,4,500063006900280030007800310046002C0030007800320029000000)/"
       u"Path(4,4,530061007400610028003000780030002C003000780046004600460046002C0030007800300029000000)"},
      // A name that is a generic form of a file path reads back as a file path, but another one.
      {"040422005000610074006800280034002C0034002C00340031003000300029000000"
       "7FFF0400",
       u"Path(4,4,5000610074006800280034002C0034002C00340031003000300029000000)"},
      // "a", ESC "[2J", LF, "b": a terminal escape and a line break.
      {"0404140061001B005B0032004A000A00620000007FFF0400", u"Path(4,4,61001B005B0032004A000A0062000000)"},
      {"04040A0061007F000000"
       "04040A00610085000000"
       "04040C0061002E2062000000"
       "04040A00610000D80000"
       "7FFF0400",
       u"Path(4,4,61007F000000)/Path(4,4,610085000000)/Path(4,4,61002E2062000000)/Path(4,4,610000D80000)"},
      // A surrogate pair is one character and stays; an ESC inside a URI sends the node generic too.
      {"04040C0061003DD800DE0000"
       "03180700611B62"
       "7FFF0400",
       u"a\U0001F600/Path(3,24,611B62)"},
  };
  return Cases;
}

const std::vector<ToTextError> &ToTextErrors() {
  static const std::vector<ToTextError> Cases = {
      {"", "no end-of-path node", 0},
      {"01AA050011", "no end-of-path node", 5},
      {"01AA0400"
       "7F010400",
       "no end-of-path node", 8},
      {"01AA0400"
       "7FFF04",
       "node header runs past the end of the path", 4},
      {"01", "node header runs past the end of the path", 0},
      // A Length below 4 would never advance the walk.
      {"01AA0000"
       "7FFF0400",
       "node Length below 4", 0},
      {"01AA0400"
       "01AA0100"
       "7FFF0400",
       "node Length below 4", 4},
      {"01AA0200"
       "7FFF0400",
       "node Length below 4", 0},
      {"01AA0300"
       "7FFF0400",
       "node Length below 4", 0},
      {"01AA0900"
       "7FFF0400",
       "node runs past the end of the path", 0},
      {"01AAFFFF"
       "7FFF0400",
       "node runs past the end of the path", 0},
      // Nothing may follow the end node, and it has no data: either would be lost on the way back.
      {"7FFF0400"
       "00",
       "bytes after the end-of-path node", 4},
      {"01AA0400"
       "7FFF0400"
       "7FFF0400",
       "bytes after the end-of-path node", 8},
      {"7FFF050000", "end-of-path node Length is not 4", 0},
  };
  return Cases;
}

void PrintTo(const FromTextCase &Case, std::ostream *Out) { *Out << Brief(Case.Text); }
void PrintTo(const FromTextError &Case, std::ostream *Out) { *Out << Brief(Case.Text); }
void PrintTo(const ToTextCase &Case, std::ostream *Out) { *Out << Case.Path; }
void PrintTo(const ToTextError &Case, std::ostream *Out) { *Out << Case.Path; }
