// explain: a binary path as a table, one row a node, from the library's node-by-node walk.
#include <iostream>
#include <sstream>

#include "BootCommands.h"
#include "CommandSupport.h"
#include "DevicePathWalk.h"
#include "TextEncoding.h"

namespace devpath {

const char ExplainUsage[] =
    "usage: devpath explain [OPTIONS] [--] HEX...\n"
    "       devpath explain [OPTIONS] -f FILE\n"
    "\n"
    "Shows a binary device path as a table, one row a node: its byte offset, Length, Type and SubType\n"
    "with their names, its bytes in hex, and its text. A malformed node is shown at its offset with what\n"
    "is wrong, and the table stops there.\n"
    "\n"
    "  -f FILE          read the raw bytes of the path from FILE ('-': standard input)\n"
    "  --hex-input      FILE holds hex digits, not raw bytes\n"
    "  --display-only   write the shorter display forms\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n"
    "  --json           one JSON object (its members: man devpath)\n";

namespace {

// A record kept past the visitor's call, whose pointers are valid only during it.
struct Row {
  DEVICE_PATH_NODE_RECORD Record;
  std::string Bytes;
  std::string Text;
};

struct Collected {
  const uint8_t *Path;
  std::vector<Row> Rows;
};

BOOLEAN Collect(VOID *Context, const DEVICE_PATH_NODE_RECORD *Record) {
  auto &Out = *static_cast<Collected *>(Context);
  Row R{*Record, LowerHex(Out.Path + Record->Offset, Record->Size),
        Record->Text == nullptr ? std::string() : Utf8Of(std::u16string(Record->Text, Record->TextLength))};
  R.Record.Text = nullptr;
  Out.Rows.push_back(R);
  return TRUE;
}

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

std::string Hex8(UINT8 Value) {
  char Text[5];
  std::snprintf(Text, sizeof Text, "0x%02X", Value);
  return Text;
}

std::string NameOr(const CHAR8 *Name, const char *Otherwise) { return Name != nullptr ? Name : Otherwise; }

void PrintJson(const std::vector<Row> &Rows, const DEVICE_PATH_RESULT &Result) {
  std::ostringstream Out;
  Out << "{\"nodes\":[";
  for (size_t i = 0; i < Rows.size(); ++i) {
    const DEVICE_PATH_NODE_RECORD &R = Rows[i].Record;
    const bool Header = R.HeaderRead != FALSE;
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
  Out << "],\"error\":";
  if (EFI_ERROR(Result.Status))
    Out << "{\"message\":" << JsonString(Result.Message) << ",\"offset\":" << Result.Position << "}";
  else
    Out << "null";
  std::cout << Out.str() << "}\n";
}

void PrintTable(const std::vector<Row> &Rows) {
  std::vector<std::vector<std::string>> Cells{{"Offset", "Length", "Type", "SubType", "Bytes", "Text"}};
  for (const Row &Row : Rows) {
    const DEVICE_PATH_NODE_RECORD &R = Row.Record;
    const bool Header = R.HeaderRead != FALSE;
    std::string Text = ForTerminal(Row.Text);
    if (R.Mark == NODE_RECORD_INSTANCE_END) Text = "(end of instance)";
    if (R.Mark == NODE_RECORD_PATH_END) Text = "(end of path)";
    if (R.Mark == NODE_RECORD_MALFORMED) Text = std::string("error: ") + R.Problem;
    Cells.push_back({std::to_string(R.Offset), Header ? std::to_string(R.Length) : "-",
                     Header ? Hex8(R.Type) + " " + NameOr(R.TypeName, "(unknown)") : "-",
                     Header ? Hex8(R.SubType) + " " + NameOr(R.KindName, "(unknown)") : "-", Row.Bytes, Text});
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
    std::cout << Out << "\n";
  }
}

}  // namespace

int ExplainCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("explain", ExplainUsage,
                                   {{"-f", "FILE", false},
                                    {"--hex-input", nullptr, false},
                                    {"--display-only", nullptr, false},
                                    {"--no-shortcuts", nullptr, false},
                                    {"--json", nullptr, false}},
                                   Arguments, Parsed))
    return *Status;
  const bool HaveFile = Parsed.Has("-f");
  if (HaveFile && !Parsed.Operands.empty()) return Usage("explain takes HEX or -f FILE, not both", ExplainUsage);
  if (!HaveFile && Parsed.Operands.empty()) return Usage("explain needs HEX or -f FILE", ExplainUsage);
  if (Parsed.Has("--hex-input") && !HaveFile) return Usage("explain: --hex-input goes with -f FILE", ExplainUsage);

  std::vector<uint8_t> Binary;
  if (HaveFile) {
    std::string Error;
    const auto Contents = ReadInput(Parsed.Value("-f"), Parsed.Has("--hex-input"), Error);
    if (!Contents) return Fail("explain", Error);
    if (Parsed.Has("--hex-input")) {
      if (auto HexError = host::HexToBytes(std::string(Contents->begin(), Contents->end()), Binary))
        return Fail("explain", HexError->Message);
    } else {
      Binary = *Contents;
    }
  } else {
    std::string Hex;
    for (const std::string &Operand : Parsed.Operands) Hex += (Hex.empty() ? "" : " ") + Operand;
    if (auto HexError = host::HexToBytes(Hex, Binary)) return Fail("explain", HexError->Message);
  }

  const DEVICE_PATH_TABLES Tables = BindLibrary();
  Collected Out{Binary.data(), {}};
  const DEVICE_PATH_RESULT Result =
      WalkDevicePath(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Binary.data()), Binary.size(),
                     Parsed.Has("--display-only"), !Parsed.Has("--no-shortcuts"), &Tables, Collect, &Out);
  if (Result.Status == EFI_OUT_OF_RESOURCES) return Fail("explain", "out of memory");
  if (Parsed.Has("--json"))
    PrintJson(Out.Rows, Result);
  else
    PrintTable(Out.Rows);
  if (EFI_ERROR(Result.Status))
    return Fail("explain", std::string(Result.Message) + " at byte offset " + std::to_string(Result.Position));
  return Ok;
}

}  // namespace devpath
