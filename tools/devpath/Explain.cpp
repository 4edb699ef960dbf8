// explain: a binary path as a table, one row a node, from the library's node-by-node walk.
#include <iostream>
#include <sstream>

#include "BootCommands.h"
#include "CommandSupport.h"
#include "DevicePathWalk.h"

namespace devpath {

// Turns the bytes of a device path into rows and prints them as an aligned table or as JSON. The
// command first settles where the bytes come from (operands, a raw or hex file, or one path a
// line), then hands each decoded path to the library's walk. The walk calls back once a record,
// and the callback copies what must outlive the call into a list of rows. Printing starts only
// after the walk has returned, so column widths can be measured and the walk's final error can
// close the output. Exit status and error text travel back up separately from the printed rows.
const char ExplainUsage[] =
    "usage: devpath explain [OPTIONS] [--] HEX...\n"
    "       devpath explain [OPTIONS] -f FILE\n"
    "\n"
    "Shows a binary device path as a table, one row a node: its byte offset, Length, Type and SubType\n"
    "with their names, its bytes in hex (16 a line), and its text. A malformed node is shown at its offset\n"
    "with what is wrong, its first bytes and its length, and the table stops there.\n"
    "\n"
    "  -f FILE          read the raw bytes of the path from FILE ('-': standard input)\n"
    "  --hex-input      FILE holds hex, not raw bytes\n"
    "  --lines          FILE holds one path a line, in hex: a table for each, headed by its line number\n"
    "  --display-only   write the shorter display forms\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n"
    "  --json           one JSON object (its members: man devpath); with --lines one a line, with \"line\"\n";

namespace {

// A record kept past the visitor's call, whose pointers are valid only during it.
struct Row {
  // Collect sets this copy's Text to null; the row's own Text string below replaces it.
  DEVICE_PATH_NODE_RECORD Record;
  std::string Bytes;
  std::string Text;
};

// The context handed through the walk to Collect. Path is borrowed from the caller's buffer and
// must stay valid until the walk returns, because Collect reads the node's bytes at Path + Offset.
struct Collected {
  const uint8_t *Path;
  std::vector<Row> Rows;
};

// Filters nothing: each record becomes a row, the end markers and a malformed node included. The
// text is converted from UTF-16 with its explicit length, and a record without text gets an empty
// string.
BOOLEAN Collect(VOID *Context, const DEVICE_PATH_NODE_RECORD *Record) {
  auto &Out = *static_cast<Collected *>(Context);
  Row R{*Record, LowerHex(Out.Path + Record->Offset, Record->Size),
        Record->Text == nullptr ? std::string() : Utf8Of(std::u16string(Record->Text, Record->TextLength))};
  R.Record.Text = nullptr;
  Out.Rows.push_back(R);
  return TRUE;
}

// These strings are the values of "mark" in the JSON output, so changing one changes what readers
// of that output see. A mark without a case of its own reads as "node".
const char *MarkName(UINT8 Mark) {
  switch (Mark) {
    case NODE_RECORD_INSTANCE_END:
      return "instanceEnd";
    case NODE_RECORD_PATH_END:
      return "pathEnd";
    case NODE_RECORD_MALFORMED:
      return "malformed";
    case NODE_RECORD_NODE:
    default:
      return "node";
  }
}

// The buffer holds exactly "0x", two digits and the terminating null, which is enough for any
// UINT8: 4 gives "0x04", 255 gives "0xFF".
std::string Hex8(UINT8 Value) {
  char Text[5];
  std::snprintf(Text, sizeof Text, "0x%02X", Value);
  return Text;
}

// The null test has to come first, since a std::string cannot be built from a null pointer.
std::string NameOr(const CHAR8 *Name, const char *Otherwise) { return Name != nullptr ? Name : Otherwise; }

void PrintJson(size_t Line, const std::vector<Row> &Rows, const DEVICE_PATH_RESULT &Result) {
  std::ostringstream Out;
  Out << "{" << (Line != 0 ? "\"line\":" + std::to_string(Line) + "," : "") << "\"nodes\":[";
  for (size_t i = 0; i < Rows.size(); ++i) {
    const DEVICE_PATH_NODE_RECORD &R = Rows[i].Record;
    const bool Header = R.HeaderRead != FALSE;
    // Without a header that was read, Length, Type and SubType carry no meaning, so they become
    // null rather than a number that could be taken for real.
    const auto Field = [&](unsigned Value) { return Header ? std::to_string(Value) : std::string("null"); };
    const auto Name = [&](const CHAR8 *Value) {
      return Header && Value != nullptr ? JsonString(Value) : std::string("null");
    };
    Out << (i != 0 ? "," : "") << "{\"offset\":" << R.Offset << ",\"length\":" << Field(R.Length)
        << ",\"type\":" << Field(R.Type) << ",\"typeName\":" << Name(R.TypeName) << ",\"subType\":" << Field(R.SubType)
        << ",\"kindName\":" << Name(R.KindName) << ",\"bytes\":" << JsonString(Rows[i].Bytes)
        << ",\"mark\":" << JsonString(MarkName(R.Mark)) << ",\"generic\":" << (R.Generic ? "true" : "false")
        << ",\"text\":" << (R.Mark == NODE_RECORD_MALFORMED ? "null" : JsonString(Rows[i].Text))
        << ",\"problem\":" << (R.Problem != nullptr ? JsonString(R.Problem) : "null") << "}";
  }
  // A failed walk still lists the nodes gathered before the failure; the error object follows
  // them, and a walk that succeeded writes null here.
  Out << "],\"error\":";
  if (EFI_ERROR(Result.Status))
    Out << "{\"message\":" << JsonString(Result.Message) << ",\"offset\":" << Result.Position << "}";
  else
    Out << "null";
  std::cout << Out.str() << "}\n";
}

// Bytes are shown 16 a line within their column, so a long node does not push its text off the screen; a
// malformed tail, which may run to the end of a large input, shows its first 16 bytes and its length.
constexpr size_t BytesPerLine = 16;

// Hex has two digits a byte, hence the factors of 2. A node of 20 bytes gives lines of 32 and 8
// digits; a malformed one of 40 bytes gives its first 32 digits and "... 40 bytes in all".
std::vector<std::string> ByteLines(const std::string &Hex, bool Malformed) {
  std::vector<std::string> Lines;
  const size_t Size = Hex.size() / 2;
  if (Malformed && Size > BytesPerLine) {
    return {Hex.substr(0, 2 * BytesPerLine), "... " + std::to_string(Size) + " bytes in all"};
  }
  for (size_t At = 0; At < Hex.size(); At += 2 * BytesPerLine) Lines.push_back(Hex.substr(At, 2 * BytesPerLine));
  // PrintTable reads Bytes[0] without a test, so there must be a line even for a row with no
  // bytes.
  if (Lines.empty()) Lines.emplace_back();
  return Lines;
}

// Works in two passes: first the cells of the whole table, then the widths and the printing,
// because a column's width depends on its longest cell.
void PrintTable(const std::vector<Row> &Rows) {
  // The index of "Bytes" in the heading row below; the two must change together.
  constexpr size_t BytesColumn = 4;
  std::vector<std::vector<std::string>> Cells{{"Offset", "Length", "Type", "SubType", "Bytes", "Text"}};
  for (const Row &Row : Rows) {
    const DEVICE_PATH_NODE_RECORD &R = Row.Record;
    const bool Header = R.HeaderRead != FALSE;
    std::string Text = ForTerminal(Row.Text);
    // The marker's wording replaces the node's own text in the table. JSON keeps the text and
    // gives the marker in "mark".
    if (R.Mark == NODE_RECORD_INSTANCE_END) Text = "(end of instance)";
    if (R.Mark == NODE_RECORD_PATH_END) Text = "(end of path)";
    if (R.Mark == NODE_RECORD_MALFORMED) Text = std::string("error: ") + R.Problem;
    const std::vector<std::string> Bytes = ByteLines(Row.Bytes, R.Mark == NODE_RECORD_MALFORMED);
    Cells.push_back({std::to_string(R.Offset), Header ? std::to_string(R.Length) : "-",
                     Header ? Hex8(R.Type) + " " + NameOr(R.TypeName, "(unknown)") : "-",
                     Header ? Hex8(R.SubType) + " " + NameOr(R.KindName, "(unknown)") : "-", Bytes[0], Text});
    // Further byte lines become rows of their own, empty but for the Bytes column. They have as
    // many cells as the heading, which the width loop relies on when it indexes Widths.
    for (size_t i = 1; i < Bytes.size(); ++i) {
      Cells.emplace_back(Cells[0].size());
      Cells.back()[BytesColumn] = Bytes[i];
    }
  }
  std::vector<size_t> Widths(Cells[0].size(), 0);
  for (const auto &Line : Cells)
    for (size_t i = 0; i < Line.size(); ++i) Widths[i] = std::max(Widths[i], Line[i].size());
  for (const auto &Line : Cells) {
    std::string Out;
    for (size_t i = 0; i < Line.size(); ++i) {
      const bool Last = i + 1 == Line.size();
      // Numbers to the right, words to the left; the last column is not padded.
      if (i < 2)
        Out += std::string(Widths[i] - Line[i].size(), ' ') + Line[i] + "  ";
      else
        Out += Last ? Line[i] : Line[i] + std::string(Widths[i] - Line[i].size() + 2, ' ');
    }
    while (!Out.empty() && Out.back() == ' ') Out.pop_back();
    // Trailing blanks are gone by now; a continuation row would otherwise end in the padding of
    // its Bytes column.
    std::cout << Out << "\n";
  }
}

struct ExplainOptions {
  bool DisplayOnly;
  bool AllowShortcuts;
  bool Json;
};

// The table (or JSON) of one path; the walk's error, with its byte offset, in Error.
bool ExplainPath(size_t Line, const std::vector<uint8_t> &Binary, const ExplainOptions &Options, std::string &Error) {
  const DEVICE_PATH_TABLES Tables = BindLibrary();
  Collected Out{Binary.data(), {}};
  const DEVICE_PATH_RESULT Result =
      WalkDevicePath(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Binary.data()), Binary.size(),
                     Options.DisplayOnly, Options.AllowShortcuts, &Tables, Collect, &Out);
  // Tested before anything is printed, so running out of memory shows no partial table. Other
  // errors do print the rows reached, and then return false with the message and offset.
  if (Result.Status == EFI_OUT_OF_RESOURCES) {
    Error = "out of memory";
    return false;
  }
  if (Options.Json)
    PrintJson(Line, Out.Rows, Result);
  else
    PrintTable(Out.Rows);
  if (!EFI_ERROR(Result.Status)) return true;
  Error = std::string(Result.Message) + " at byte offset " + std::to_string(Result.Position);
  return false;
}

// --lines: a table for each path line, headed by its line number; in JSON one object a line.
int ExplainLines(const std::string &File, const ExplainOptions &Options) {
  // Changes only on a failing line, so a good line after a bad one does not turn the result back
  // to Ok.
  int Status = Ok;
  std::vector<uint8_t> Binary;
  std::string Error, ReadError;
  bool First = true;
  const bool Read = ForEachLine(
      File,
      [&](size_t Line, std::string_view Hex) {
        // A skipped line still gets an object in JSON, so the line numbers there have no gaps from
        // it; the table form prints nothing for it.
        if (IsSkippedLine(Hex)) {
          if (Options.Json) std::cout << "{\"line\":" << Line << ",\"skipped\":true}\n";
          return;
        }
        // The blank line separates tables, so it is left out before the first one.
        if (!Options.Json) std::cout << (First ? "" : "\n") << "line " << Line << ":\n";
        First = false;
        const auto HexError = ReadHex(Hex, Binary);
        if (HexError) {
          // Hex that cannot be read never reaches the walk, so the JSON object is written here,
          // with no nodes and no offset.
          if (Options.Json)
            std::cout << "{\"line\":" << Line << ",\"nodes\":[],\"error\":{\"message\":" << JsonString(*HexError)
                      << ",\"offset\":null}}\n";
          Error = *HexError;
        } else if (ExplainPath(Line, Binary, Options, Error)) {
          return;
        }
        // Reached both for bad hex and for a failed walk. The callback then simply returns, so one
        // bad line does not end the run.
        Status = Fail("explain", InputName(File) + ": line " + std::to_string(Line) + ": " + Error);
      },
      ReadError);
  if (!Read) return Fail("explain", ReadError);
  return Status;
}

}  // namespace

int ExplainCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("explain", ExplainUsage,
                                   {{"-f", "FILE", false},
                                    {"--hex-input", nullptr, false},
                                    {"--display-only", nullptr, false},
                                    {"--no-shortcuts", nullptr, false},
                                    {"--lines", nullptr, false},
                                    {"--json", nullptr, false}},
                                   Arguments, Parsed))
    return *Status;
  const bool HaveFile = Parsed.Has("-f");
  // --lines implies hex, so the check below also rejects --lines without -f. That is why the
  // file's value can be read without a further test when ExplainLines is called.
  const bool HexInput = Parsed.Has("--hex-input") || Parsed.Has("--lines");
  if (HaveFile && !Parsed.Operands.empty()) return Usage("explain takes HEX or -f FILE, not both", ExplainUsage);
  if (!HaveFile && Parsed.Operands.empty()) return Usage("explain needs HEX or -f FILE", ExplainUsage);
  if (HexInput && !HaveFile)
    return Usage(std::string("explain: ") + (Parsed.Has("--lines") ? "--lines" : "--hex-input") + " goes with -f FILE",
                 ExplainUsage);
  const ExplainOptions Options{Parsed.Has("--display-only"), !Parsed.Has("--no-shortcuts"), Parsed.Has("--json")};
  if (Parsed.Has("--lines")) return ExplainLines(Parsed.Value("-f"), Options);

  std::vector<uint8_t> Binary;
  if (HaveFile) {
    std::string Error;
    const auto Contents = ReadInput(Parsed.Value("-f"), HexInput, Error);
    if (!Contents) return Fail("explain", Error);
    if (HexInput) {
      if (auto HexError =
              ReadHex(std::string_view(reinterpret_cast<const char *>(Contents->data()), Contents->size()), Binary))
        return Fail("explain", *HexError);
    } else {
      Binary = *Contents;
    }
  } else {
    std::string Hex;
    // The space keeps operands apart: "0201" and "0c00" reach ReadHex as "0201 0c00".
    for (const std::string &Operand : Parsed.Operands) Hex += (Hex.empty() ? "" : " ") + Operand;
    if (auto HexError = ReadHex(Hex, Binary)) return Fail("explain", *HexError);
  }
  std::string Error;
  if (!ExplainPath(0, Binary, Options, Error)) return Fail("explain", Error);
  return Ok;
}

}  // namespace devpath
