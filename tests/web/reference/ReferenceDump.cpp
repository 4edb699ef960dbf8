// The host build's answers over the boot-path corpus, for the module test (module.test.mjs) to compare the
// wasm32 module with. One case a line, tab-separated:
//   NAME  OPERATION  INPUT  ok  OUTPUT
//   NAME  OPERATION  INPUT  error  STATUS  POSITION  MESSAGE
// OPERATION is "from-text" (INPUT a path text, OUTPUT lower-case hex) or "to-text-DS" with D and S the
// DisplayOnly and AllowShortcuts flags as 0 or 1 (INPUT hex, OUTPUT the text). Each entry gives its own
// cases and a few broken ones made from it: cut short, a zero Length, a bad keyword, an unclosed node.
#include <cstdio>
#include <iostream>
#include <string>

#include "BootPathCorpus.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "HexText.h"
#include "HostFirmware.h"

namespace {

DEVICE_PATH_TABLES Tables() {
  return DEVICE_PATH_TABLES{KeywordReaderTable, NodeWriterTable, NodeLengthTable, host::BootServices()};
}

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
  const DEVICE_PATH_TABLES T = Tables();
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  const std::u16string Wide = Utf16(Text);
  const DEVICE_PATH_RESULT Result = DevicePathFromText(Wide.c_str(), &T, &Path, &Size);
  std::cout << Name << "\tfrom-text\t" << Text << "\t"
            << (EFI_ERROR(Result.Status) ? Failure(Result) : "ok\t" + Lower(Hex(Path, Size))) << "\n";
  if (Path != nullptr) host::BootServices()->FreePool(Path);
}

void ToText(const std::string &Name, const std::string &Bytes) {
  const std::vector<uint8_t> Binary = FromHex(Bytes);
  for (int Display = 0; Display < 2; ++Display)
    for (int Shortcuts = 0; Shortcuts < 2; ++Shortcuts) {
      const DEVICE_PATH_TABLES T = Tables();
      CHAR16 *Text = nullptr;
      const DEVICE_PATH_RESULT Result =
          DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Binary.data()), Binary.size(),
                           Display != 0, Shortcuts != 0, &T, &Text);
      std::cout << Name << "\tto-text-" << Display << Shortcuts << "\t" << Lower(Bytes) << "\t"
                << (EFI_ERROR(Result.Status) ? Failure(Result) : "ok\t" + Utf8(Text)) << "\n";
      if (Text != nullptr) host::BootServices()->FreePool(Text);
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
    ToText(Entry.Name, Entry.Bytes);
    ToText(Entry.Name + ".cut", Entry.Bytes.substr(0, Entry.Bytes.size() - 2));
    ToText(Entry.Name + ".zerolength", Entry.Bytes.substr(0, 4) + "0000" + Entry.Bytes.substr(8));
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
