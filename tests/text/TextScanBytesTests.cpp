/*
 * Checks the two scanners that fill a caller's buffer from a fixed number of code units:
 * ScanHexBytes for plain digit pairs and ScanGuid for GUID text. The tables run each row on a
 * fresh poisoned output, so a bad digit late in the text must not leave the earlier bytes behind.
 * Further tests use text without a NUL, because both scanners must stop by count and not by
 * terminator.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextScan.h"
#include "TextScanTestSupport.h"

namespace {

TEST(ScanHexBytes, ReadsDigitPairsOrWritesNothing) {
  struct Case {
    std::u16string Text;
    UINTN DigitCount;
    UINTN BufferSize;
    EFI_STATUS Status;
    std::string Bytes;
  };
  // The count and the buffer size are judged apart from the digits: an odd count is a bad argument
  // although "0aF" is good hex. SCAN_TEXT_LIMIT + 2 is even and comes with the largest buffer
  // size, so only its length can be the reason for refusal.
  const Case Cases[] = {
      {u"0aFF", 4, 8, EFI_SUCCESS, "0AFF"},
      {u"0aFF", 4, 2, EFI_SUCCESS, "0AFF"},
      {u"0aFF", 2, 1, EFI_SUCCESS, "0A"},
      {u"0aFFzz", 4, 8, EFI_SUCCESS, "0AFF"},  // past DigitCount nothing is looked at
      {u"0123456789abcdefABCDEF", 22, 11, EFI_SUCCESS, "0123456789ABCDEFABCDEF"},
      {u"zz", 0, 0, EFI_SUCCESS, ""},
      {u"0aFF", 3, 8, EFI_INVALID_PARAMETER, ""},
      {u"0aFF", SCAN_TEXT_LIMIT + 2, ~UINTN{0}, EFI_INVALID_PARAMETER, ""},
      {u"0aFF", 4, 1, EFI_BUFFER_TOO_SMALL, ""},
      {u"0aFF", 4, 0, EFI_BUFFER_TOO_SMALL, ""},
      {u"0g", 2, 8, EFI_UNSUPPORTED, ""},
      {u"0a", 4, 8, EFI_UNSUPPORTED, ""},       // stops at the NUL
      {u"0aF ", 4, 8, EFI_UNSUPPORTED, ""},     // one bad digit after good ones: still nothing written
      {u"0x0a", 4, 8, EFI_UNSUPPORTED, ""},     // no prefix allowed
      {u"0\u0141", 2, 8, EFI_UNSUPPORTED, ""},  // U+0141 has the low byte of 'A'
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << Utf8(C.Text) << " digits " << C.DigitCount << " size " << C.BufferSize);
    // The real area is 16 bytes whatever BufferSize claims; the longest good row, 22 digits, needs
    // 11.
    PoisonedOutput Out(16);  // room for every row that succeeds
    EXPECT_EQ(ScanHexBytes(C.Text.c_str(), C.DigitCount, Out.Area(), C.BufferSize), C.Status);
    EXPECT_EQ(Out.Hex(), Out.With(C.Bytes));
  }
}

TEST(ScanHexBytes, ReadsExactlyDigitCountCodeUnitsUpToTheLimit) {
  const auto Text = Unterminated(u"c0ffee");
  UINT8 Bytes[3] = {};
  EXPECT_EQ(ScanHexBytes(Text.get(), 6, Bytes, sizeof Bytes), EFI_SUCCESS);
  EXPECT_EQ(Hex(Bytes, sizeof Bytes), "C0FFEE");

  // The limit itself is an accepted count. Checking the last byte shows that the scan got to the
  // end of the buffer, which starts out as zeros.
  const std::u16string Longest(SCAN_TEXT_LIMIT, u'e');
  std::vector<UINT8> Buffer(SCAN_TEXT_LIMIT / 2);
  EXPECT_EQ(ScanHexBytes(Longest.c_str(), SCAN_TEXT_LIMIT, Buffer.data(), Buffer.size()), EFI_SUCCESS);
  EXPECT_EQ(Buffer.back(), 0xEE);
}

TEST(ScanHexBytes, RefusesNullArguments) {
  UINT8 Byte = kPoison;
  EXPECT_EQ(ScanHexBytes(nullptr, 2, &Byte, 1), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ScanHexBytes(u"00", 2, nullptr, 1), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Byte, kPoison);
}

const std::u16string kGuidText = u"EA4B0675-1F36-4ABE-BB3A-6D60760A02A2";
// The first three fields are stored low byte first, so EA4B0675 becomes 75064BEA, 1F36 becomes
// 361F and 4ABE becomes BE4A. The last eight bytes keep the order of the text.
const std::string kGuidBytes = "75064BEA361FBE4ABB3A6D60760A02A2";

TEST(ScanGuid, ReadsTheRegistryFormOrWritesNothing) {
  struct Case {
    std::u16string Text;
    EFI_STATUS Status;
    std::string Bytes;
  };
  // Text behind the GUID is ignored, but the GUID must begin at the first unit, so the form in
  // braces fails at its '{'.
  const Case Cases[] = {
      {kGuidText, EFI_SUCCESS, kGuidBytes},
      {u"ea4b0675-1f36-4abe-bb3a-6d60760a02a2", EFI_SUCCESS, kGuidBytes},
      {kGuidText + u"),Pci(0,0)", EFI_SUCCESS, kGuidBytes},
      {u"00000000-0000-0000-0000-000000000000", EFI_SUCCESS, std::string(32, '0')},
      {u"01234567-89AB-CDEF-0123-456789ABCDEF", EFI_SUCCESS, "67452301AB89EFCD0123456789ABCDEF"},
      {u"{" + kGuidText + u"}", EFI_UNSUPPORTED, ""},
      {u"EA4B0675-1F36-4ABE-BB3A6D60760A02A2", EFI_UNSUPPORTED, ""},   // '-' missing
      {u"EA4B0675-1F36-4ABE-BB3A-6D60760A02A", EFI_UNSUPPORTED, ""},   // one digit short at the end
      {u"EA4B067-1F36-4ABE-BB3A-6D60760A02A2", EFI_UNSUPPORTED, ""},   // one digit short in a group
      {u"EA4B0675-1F36-4ABE-BB3A_6D60760A02A2", EFI_UNSUPPORTED, ""},  // wrong separator
      {u"EA4B0675-1F36-4ABE-BB3A-6D60760A0 A2", EFI_UNSUPPORTED, ""},
      {u"EA4B0675", EFI_UNSUPPORTED, ""},
      {u"", EFI_UNSUPPORTED, ""},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(Utf8(C.Text));
    PoisonedOutput Out(16);
    EXPECT_EQ(ScanGuid(C.Text.c_str(), Out.Area()), C.Status);
    EXPECT_EQ(Out.Hex(), Out.With(C.Bytes));
  }
}

TEST(ScanGuid, ReadsNoCodeUnitPastThe36th) {
  // 32 digits and four '-' make 36 units, and nothing follows them here, not even a NUL.
  const auto Text = Unterminated(kGuidText);
  EFI_GUID Guid;
  ASSERT_EQ(ScanGuid(Text.get(), &Guid), EFI_SUCCESS);
  // Reading the fields as numbers undoes the stored byte order: 75 06 4B EA is 0xEA4B0675 again on
  // a little-endian host.
  EXPECT_EQ(Guid.Data1, 0xEA4B0675u);
  EXPECT_EQ(Guid.Data2, 0x1F36u);
  EXPECT_EQ(Guid.Data3, 0x4ABEu);
  EXPECT_EQ(Hex(Guid.Data4, 8), "BB3A6D60760A02A2");
}

TEST(ScanGuid, RefusesNullArguments) {
  PoisonedOutput Out(16);
  EXPECT_EQ(ScanGuid(nullptr, Out.Area()), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ScanGuid(kGuidText.c_str(), nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Out.Hex(), Out.Untouched());
}

}  // namespace
