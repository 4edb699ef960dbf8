// Every scanner on one fuzzed text, checking properties rather than only survival: the two number
// scanners agree, failures leave outputs untouched, successful reads survive a print-and-read round trip,
// and nothing reads past the text's NUL (the text sits in a block of exactly its size).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "TextScan.h"

namespace {

constexpr uint8_t kPoison = 0xA5;

// Bytes below 0x80 become those code units; the others become U+0100 to U+017F, whose low byte is ASCII,
// so a scanner that looks at only the low byte of a code unit is caught.
std::vector<CHAR16> ToText(const uint8_t *Data, size_t Size) {
  std::vector<CHAR16> Text;
  Text.reserve(Size + 1);
  for (size_t i = 0; i < Size && Data[i] != 0; ++i)
    Text.push_back(static_cast<CHAR16>(Data[i] < 0x80 ? Data[i] : 0x100 | (Data[i] & 0x7F)));
  Text.push_back(0);
  Text.shrink_to_fit();
  return Text;
}

std::vector<CHAR16> FromAscii(const std::string &Ascii) {
  std::vector<CHAR16> Text(Ascii.begin(), Ascii.end());
  Text.push_back(0);
  return Text;
}

CHAR16 Upper(CHAR16 c) { return c >= u'a' && c <= u'z' ? static_cast<CHAR16>(c - 32) : c; }

bool Untouched(const uint8_t *Bytes, size_t Size) {
  for (size_t i = 0; i < Size; ++i)
    if (Bytes[i] != kPoison) return false;
  return true;
}

std::string Printed(const char *Format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char *Format, ...) {
  char Buffer[128];
  va_list Arguments;
  va_start(Arguments, Format);
  std::vsnprintf(Buffer, sizeof Buffer, Format, Arguments);
  va_end(Arguments);
  return Buffer;
}

void CheckNumbers(const CHAR16 *Text, size_t Length) {
  UINT8 Stored[9];
  std::memset(Stored, kPoison, sizeof Stored);
  ScanNumber64(Text, Stored + 1);  // unaligned on purpose
  UINT64 Value64;
  std::memcpy(&Value64, Stored + 1, sizeof Value64);
  CHECK(Stored[0] == kPoison);
  CHECK(Value64 == ScanNumber(Text));

  for (bool IsHex : {false, true}) {
    UINTN Value = 0;
    const CHAR16 *End = nullptr;
    const EFI_STATUS Status = (IsHex ? ScanHexNumber : ScanDecimalNumber)(Text, &End, &Value);
    if (Length > SCAN_TEXT_LIMIT) {
      CHECK(Status == EFI_INVALID_PARAMETER && End == nullptr);
      continue;
    }
    CHECK(Status == EFI_SUCCESS || Status == EFI_UNSUPPORTED);
    CHECK(End >= Text && End <= Text + Length);
    if (Status == EFI_UNSUPPORTED) CHECK(Value == ~UINT64{0});
    if (IsHex) CHECK(ScanHex64(Text) == Value);
    // The number read, printed without the text's blanks, zeros and prefix, reads back the same.
    if (Status == EFI_SUCCESS) {
      UINTN Again = 1;
      const std::vector<CHAR16> Reprinted = FromAscii(IsHex ? Printed("%llx", static_cast<unsigned long long>(Value))
                                                            : Printed("%llu", static_cast<unsigned long long>(Value)));
      CHECK((IsHex ? ScanHexNumber : ScanDecimalNumber)(Reprinted.data(), nullptr, &Again) == EFI_SUCCESS);
      CHECK(Again == Value);
    }
  }
}

// A 64-bit value from the input, printed in each form ScanNumber knows, reads back exactly.
void CheckNumberRoundTrip(const uint8_t *Data, size_t Size) {
  if (Size < 9) return;
  UINT64 Value;
  std::memcpy(&Value, Data, sizeof Value);
  const std::string Lead(Data[8] & 7, ' ');
  const std::string Zeros(Data[8] >> 5, '0');
  const unsigned long long Printable = Value;
  for (const std::string &Form :
       {Lead + Zeros + Printed("%llu", Printable), Lead + Zeros + Printed("0x%llX", Printable),
        Lead + Printed("0x%s%llx", Zeros.c_str(), Printable)}) {
    const std::vector<CHAR16> Text = FromAscii(Form);
    CHECK(ScanNumber(Text.data()) == Value);
  }
}

void CheckHexBytes(const CHAR16 *Text, size_t Length, size_t DigitCount) {
  UINT8 Buffer[64];
  std::memset(Buffer, kPoison, sizeof Buffer);
  const EFI_STATUS Status = ScanHexBytes(Text, DigitCount, Buffer, sizeof Buffer);
  if (Status != EFI_SUCCESS) {
    CHECK(Untouched(Buffer, sizeof Buffer));
    return;
  }
  CHECK(DigitCount % 2 == 0 && DigitCount <= Length && DigitCount / 2 <= sizeof Buffer);
  for (size_t i = 0; i < DigitCount / 2; ++i) {
    const std::string Pair = Printed("%02X", Buffer[i]);
    CHECK(Upper(Text[2 * i]) == Pair[0] && Upper(Text[2 * i + 1]) == Pair[1]);
  }
  CHECK(Untouched(Buffer + DigitCount / 2, sizeof Buffer - DigitCount / 2));
}

// Scans into a poisoned area at an odd address with a guard byte on each side; on failure checks that
// nothing was written, on success hands the bytes out.
template <size_t Size, typename Scanner>
bool ScanPoisoned(Scanner Scan, const CHAR16 *Text, UINT8 (&Out)[Size]) {
  UINT8 Area[Size + 2];
  std::memset(Area, kPoison, sizeof Area);
  const bool Succeeded = Scan(Text, Area + 1) == EFI_SUCCESS;
  CHECK(Area[0] == kPoison && Area[Size + 1] == kPoison);
  if (!Succeeded) CHECK(Untouched(Area, sizeof Area));
  std::memcpy(Out, Area + 1, Size);
  return Succeeded;
}

void CheckGuid(const CHAR16 *Text) {
  UINT8 Guid[16];
  if (!ScanPoisoned(ScanGuid, Text, Guid)) return;
  EFI_GUID Value;
  std::memcpy(&Value, Guid, sizeof Value);
  const std::string Registry = Printed("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Value.Data1, Value.Data2,
                                       Value.Data3, Value.Data4[0], Value.Data4[1], Value.Data4[2], Value.Data4[3],
                                       Value.Data4[4], Value.Data4[5], Value.Data4[6], Value.Data4[7]);
  for (size_t i = 0; i < Registry.size(); ++i) CHECK(Upper(Text[i]) == Registry[i]);
}

void CheckIpv4(const CHAR16 *Text) {
  UINT8 Address[4];
  if (!ScanPoisoned(ScanIpv4Address, Text, Address)) return;
  const std::vector<CHAR16> Reprinted =
      FromAscii(Printed("%u.%u.%u.%u", Address[0], Address[1], Address[2], Address[3]));
  UINT8 Again[4];
  CHECK(ScanIpv4Address(Reprinted.data(), Again) == EFI_SUCCESS);
  CHECK(std::memcmp(Again, Address, sizeof Again) == 0);
}

void CheckIpv6(const CHAR16 *Text) {
  UINT8 Address[16];
  if (!ScanPoisoned(ScanIpv6Address, Text, Address)) return;
  // Reprinted as eight full groups, with a prefix length, and with the first run of zero groups as "::".
  unsigned Groups[8];
  for (int i = 0; i < 8; ++i) Groups[i] = Address[2 * i] << 8 | Address[2 * i + 1];
  auto Join = [&](int From, int To) {
    std::string Joined;
    for (int i = From; i < To; ++i) Joined += Printed(i == From ? "%x" : ":%x", Groups[i]);
    return Joined;
  };
  std::vector<std::string> Forms = {Join(0, 8), Join(0, 8) + "/128"};
  int Zero = 0;
  while (Zero < 8 && Groups[Zero] != 0) ++Zero;
  if (Zero < 8) {
    int After = Zero;
    while (After < 8 && Groups[After] == 0) ++After;
    Forms.push_back(Join(0, Zero) + "::" + Join(After, 8));
  }
  for (const std::string &Form : Forms) {
    UINT8 Again[16];
    const std::vector<CHAR16> Reprinted = FromAscii(Form);
    CHECK(ScanIpv6Address(Reprinted.data(), Again) == EFI_SUCCESS);
    CHECK(std::memcmp(Again, Address, sizeof Again) == 0);
  }
}

// Splitting at commas and joining with commas gives the text back.
void CheckParameters(const std::vector<CHAR16> &Original) {
  std::vector<CHAR16> Text = Original;
  CHAR16 *Cursor = Text.data();
  std::vector<CHAR16> Joined;
  size_t Parameters = 0;
  while (*Cursor != 0) {
    const CHAR16 *Parameter = NextParameter(&Cursor);
    if (Parameters++ != 0) Joined.push_back(u',');
    for (const CHAR16 *p = Parameter; *p != 0; ++p) Joined.push_back(*p);
    CHECK(Parameters <= Text.size());
  }
  // A trailing comma leaves one empty parameter that the loop never asks for.
  if (Original.size() >= 2 && Original[Original.size() - 2] == u',') Joined.push_back(u',');
  Joined.push_back(0);
  CHECK(Joined == Original);
  CHECK(*NextParameter(&Cursor) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::vector<CHAR16> Owned = ToText(Data, Size);
  const CHAR16 *Text = Owned.data();
  const size_t Length = Owned.size() - 1;
  const size_t Max = Size == 0 ? 1 : Data[0] % 64 + 1;
  CHECK(BoundedLength(Text, Max) == (Length < Max ? Length : Max));

  CheckNumbers(Text, Length);
  CheckNumberRoundTrip(Data, Size);
  CheckHexBytes(Text, Length, Size == 0 ? 0 : Data[Size - 1] % 160);
  CheckGuid(Text);
  CheckIpv4(Text);
  CheckIpv6(Text);
  CheckParameters(Owned);
  return 0;
}
