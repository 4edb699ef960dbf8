// Case tables of the whole-path conversions, shared by the tests of DevicePathToText and DevicePathFromText
// (host build and PciDeviceHook.efi's tables) and by the protocol tests of DevicePathServices.efi.
#ifndef PCIHOOK_TESTS_PATH_CASES_H
#define PCIHOOK_TESTS_PATH_CASES_H

#include <ostream>
#include <string>
#include <vector>

#include "Base.h"

struct FromTextCase {
  std::u16string Text;
  std::string Path;  // hex
};

struct FromTextError {
  std::u16string Text;
  EFI_STATUS Status;
  std::string Message;
  UINTN Position;
};

struct ToTextCase {
  std::string Path;  // hex
  std::u16string Text;
};

struct ToTextError {
  std::string Path;  // hex
  std::string Message;
  UINTN Offset;
};

const std::vector<FromTextCase> &FromTextCases();
const std::vector<FromTextError> &FromTextErrors();
const std::vector<ToTextCase> &ToTextCases();
const std::vector<ToTextError> &ToTextErrors();

void PrintTo(const FromTextCase &Case, std::ostream *Out);
void PrintTo(const FromTextError &Case, std::ostream *Out);
void PrintTo(const ToTextCase &Case, std::ostream *Out);
void PrintTo(const ToTextError &Case, std::ostream *Out);

#endif
