// The host build's answers over the boot-path corpus, for the module test (module.test.mjs) to compare the
// wasm32 module with. One case a line, tab-separated:
//   NAME  OPERATION  INPUT  ok  OUTPUT
//   NAME  OPERATION  INPUT  error  STATUS  POSITION  MESSAGE
//   NAME  OPERATION  INPUT  strict  COLUMN  MESSAGE
// OPERATION is "from-text" (INPUT a path text, OUTPUT lower-case hex), "from-text-strict" (the same read
// strictly; "strict" with strict reading's column, from 0, and message when a parameter is not taken whole,
// as for a typo added to each entry), "to-text-DS" with D and S the
// DisplayOnly and AllowShortcuts flags as 0 or 1 (INPUT hex, OUTPUT the text), or "walk-DS" (INPUT hex,
// OUTPUT the records; see Walk). A walk that fails prints its records after the failure's fields. Each entry gives its
// own cases and a few broken ones made from it: cut short, a zero Length, a bad keyword, an unclosed node.
#include <cstdio>
#include <iostream>
#include <string>

#include "BootPathCorpus.h"
#include "Convert.h"
#include "DevicePathText.h"
#include "DevicePathWalk.h"
#include "FirmwareServices.h"
#include "HexText.h"
#include "HostFirmware.h"

namespace {

std::string Lower(std::string Text) {
  for (char &c : Text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return Text;
}

std::string Failure(const DEVICE_PATH_RESULT &Result) {
  char Status[32];
  std::snprintf(Status, sizeof Status, "%016llx", static_cast<unsigned long long>(Result.Status));
  return std::string("error\t") + Status + "\t" + std::to_string(Result.Position) + "\t" +
         (Result.Message != nullptr ? Result.Message : "");
}

void FromText(const std::string &Name, const std::string &Text) {
  const convert::Outcome Out = convert::FromText(convert::HostTables(), Utf16(Text));
  std::cout << Name << "\tfrom-text\t" << Text << "\t"
            << (Out.Succeeded ? "ok\t" + Lower(Hex(Out.Bytes)) : Failure(Out.Result)) << "\n";
}

void FromTextStrictly(const std::string &Name, const std::string &Text) {
  const convert::Outcome Out = convert::FromTextStrictly(convert::HostTables(), Utf16(Text));
  std::cout << Name << "\tfrom-text-strict\t" << Text << "\t";
  if (!Out.Complaint.empty()) {
    std::cout << "strict\t" << Out.Problem.Column << "\t" << Utf8(Out.Complaint) << "\n";
    return;
  }
  std::cout << (Out.Succeeded ? "ok\t" + Lower(Hex(Out.Bytes)) : Failure(Out.Result)) << "\n";
}

void ToText(const std::string &Name, const std::string &Bytes) {
  const std::vector<uint8_t> Binary = FromHex(Bytes);
  for (int Display = 0; Display < 2; ++Display)
    for (int Shortcuts = 0; Shortcuts < 2; ++Shortcuts) {
      const convert::Outcome Out = convert::ToText(convert::HostTables(), Binary, Display != 0, Shortcuts != 0);
      std::cout << Name << "\tto-text-" << Display << Shortcuts << "\t" << Lower(Bytes) << "\t"
                << (Out.Succeeded ? "ok\t" + Utf8(Out.Text) : Failure(Out.Result)) << "\n";
    }
}

// One record's fields joined by \x1f, records joined by \x1e; "~" for a NULL string.
BOOLEAN Keep(VOID *Context, const DEVICE_PATH_NODE_RECORD *R) {
  auto *Out = static_cast<std::string *>(Context);
  auto Name = [](const CHAR8 *Text) { return std::string(Text != nullptr ? Text : "~"); };
  if (!Out->empty()) *Out += '\x1e';
  const std::string Fields[] = {std::to_string(R->Offset),
                                std::to_string(R->Size),
                                std::to_string(R->Length),
                                std::to_string(R->Type),
                                std::to_string(R->SubType),
                                std::to_string(R->Mark),
                                std::to_string(R->Generic),
                                std::to_string(R->HeaderRead),
                                Name(R->TypeName),
                                Name(R->KindName),
                                R->Text != nullptr ? Utf8(R->Text) : "~",
                                Name(R->Problem)};
  for (const std::string &Field : Fields) *Out += Field + '\x1f';
  return TRUE;
}

void Walk(const std::string &Name, const std::string &Bytes) {
  const std::vector<uint8_t> Binary = FromHex(Bytes);
  for (int Display = 0; Display < 2; ++Display)
    for (int Shortcuts = 0; Shortcuts < 2; ++Shortcuts) {
      const DEVICE_PATH_TABLES T = convert::HostTables();
      std::string Records;
      const DEVICE_PATH_RESULT Result =
          WalkDevicePath(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Binary.data()), Binary.size(), Display != 0,
                         Shortcuts != 0, &T, Keep, &Records);
      std::cout << Name << "\twalk-" << Display << Shortcuts << "\t" << Lower(Bytes) << "\t"
                << (EFI_ERROR(Result.Status) ? Failure(Result) : "ok") << "\t" << Records << "\n";
    }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: web-reference BootPaths.txt\n";
    return 2;
  }
  host::Reset();
  DriverSystemTable = host::SystemTable();
  DriverBootServices = host::BootServices();
  DriverRuntimeServices = host::RuntimeServices();
  for (const BootPathEntry &Entry : ReadBootPathCorpus(argv[1])) {
    if (!Entry.Error.empty()) {
      std::cerr << argv[1] << ":" << Entry.Line << ": " << Entry.Error << "\n";
      return 1;
    }
    FromText(Entry.Name, Entry.Text);
    FromTextStrictly(Entry.Name, Entry.Text);
    // Typos of the kinds people make: a number too big for its field, a word misspelt, an address out of
    // range.
    FromTextStrictly(Entry.Name + ".bignumber", Entry.Text + "/Pci(300,1)");
    FromTextStrictly(Entry.Name + ".misspelt", Entry.Text + "/IPv4(10.0.0.1,TCP,DHPC,10.0.0.2)");
    FromTextStrictly(Entry.Name + ".badaddress", "IPv4(192.168.1.300)/" + Entry.Text);
    const std::string Cut = Entry.Bytes.substr(0, Entry.Bytes.size() - 2);
    const std::string ZeroLength = Entry.Bytes.substr(0, 4) + "0000" + Entry.Bytes.substr(8);
    const std::string Trailing = Entry.Bytes + "0102";
    for (const auto &[Suffix, Bytes] : {std::pair<std::string, std::string>{"", Entry.Bytes},
                                        {".cut", Cut},
                                        {".zerolength", ZeroLength},
                                        {".trailing", Trailing}}) {
      ToText(Entry.Name + Suffix, Bytes);
      Walk(Entry.Name + Suffix, Bytes);
    }
    FromText(Entry.Name + ".badkeyword", Entry.Text + "/NoSuchNode(1)");
    const size_t Close = Entry.Text.find(')');
    if (Close != std::string::npos) FromText(Entry.Name + ".unclosed", Entry.Text.substr(0, Close));
  }
  const host::PoolReport Pool = host::Pool();
  if (Pool.LiveBlocks != 0) {
    std::cerr << "web-reference: " << Pool.LiveBlocks << " blocks left\n";
    return 1;
  }
  return 0;
}
