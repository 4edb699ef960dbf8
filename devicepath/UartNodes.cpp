// The UART node: Uart(BaudRate,DataBits,Parity,StopBits).
#include "UartNodes.h"

#include "ByteAccess.h"
#include "NodeLayout.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr UINT64 DefaultBaudRate = 115200;
constexpr UINT8 DefaultDataBits = 8;

// Parity letters by value: default, none, even, odd, mark, space.
constexpr CHAR16 ParityLetters[] = u"DNEOMS";
constexpr UINTN ParityCount = sizeof(ParityLetters) / sizeof(ParityLetters[0]) - 1;

// Stop-bit texts by value: default, one, one and a half, two.
constexpr const CHAR16 *StopBitsTexts[] = {u"D", u"1", u"1.5", u"2"};
constexpr UINTN StopBitsCount = sizeof(StopBitsTexts) / sizeof(StopBitsTexts[0]);

// The parity letters as words: a letter alone is matched whole, so that the scan observer sees it taken.
constexpr const CHAR16 *ParityWords[] = {u"D", u"N", u"E", u"O", u"M", u"S"};
static_assert(sizeof ParityWords / sizeof ParityWords[0] == ParityCount, "one word a letter");

UINT8 ParityFromText(const CHAR16 *Text) {
  if (Text[0] != 0 && Text[1] == 0)
    for (UINTN i = 0; i < ParityCount; ++i)
      if (MatchWord(Text, ParityWords[i])) return static_cast<UINT8>(i);
  // Only the first code unit counts, so "Even" and "None" read as their letters.
  for (UINTN i = 0; i < ParityCount; ++i)
    if (Text[0] == ParityLetters[i]) return static_cast<UINT8>(i);
  return FieldNumber<UINT8>(Text);
}

UINT8 StopBitsFromText(const CHAR16 *Text) {
  for (UINTN i = 0; i < StopBitsCount; ++i)
    if (MatchWord(Text, StopBitsTexts[i])) return static_cast<UINT8>(i);
  return FieldNumber<UINT8>(Text);
}

}  // namespace

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI UartFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *BaudRateText = NextParameter(&Cursor);
  const CHAR16 *DataBitsText = NextParameter(&Cursor);
  const CHAR16 *ParityText = NextParameter(&Cursor);
  const CHAR16 *StopBitsText = NextParameter(&Cursor);
  auto *Uart = NewNode<UART_DEVICE_PATH>(MESSAGING_DEVICE_PATH, MSG_UART_DP);
  if (Uart == nullptr) return nullptr;
  if (MatchWord(BaudRateText, u"DEFAULT")) {
    bytes::WriteLe(Uart->BaudRate, DefaultBaudRate);
  } else {
    ScanNumber64(BaudRateText, Uart->BaudRate);
  }
  Uart->DataBits = MatchWord(DataBitsText, u"DEFAULT") ? DefaultDataBits : FieldNumber<UINT8>(DataBitsText);
  Uart->Parity = ParityFromText(ParityText);
  Uart->StopBits = StopBitsFromText(StopBitsText);
  return Done(Uart);
}

VOID EFIAPI UartToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Uart = As<UART_DEVICE_PATH>(Node);
  const UINT64 BaudRate = bytes::ReadLe<UINT64>(Uart->BaudRate);
  if (BaudRate == 0) {
    AppendFormatted(Accumulator, u"Uart(DEFAULT,");
  } else {
    // Unsigned: a rate of 2^63 or more would otherwise print with a sign and read back as 0.
    AppendFormatted(Accumulator, u"Uart(%lu,", BaudRate);
  }
  if (Uart->DataBits == 0) {
    AppendFormatted(Accumulator, u"DEFAULT,");
  } else {
    AppendFormatted(Accumulator, u"%d,", static_cast<INT32>(Uart->DataBits));
  }
  const CHAR16 Parity = Uart->Parity < ParityCount ? ParityLetters[Uart->Parity] : u'x';
  AppendFormatted(Accumulator, u"%c,", static_cast<UINT32>(Parity));
  AppendFormatted(Accumulator, u"%s)", Uart->StopBits < StopBitsCount ? StopBitsTexts[Uart->StopBits] : u"x");
}

}  // namespace devicepath
