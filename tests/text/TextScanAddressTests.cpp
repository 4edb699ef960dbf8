/*
 * Checks how the IPv4 and IPv6 scanners turn text into network-order bytes and what they do with
 * text they refuse. Both scanners share one signature, so table rows and single long texts go
 * through ExpectAddress, which runs the scan on a fresh poisoned output and compares status and
 * bytes. A refused text must leave the whole output as it was. Separate tests pin down where the
 * length limit starts to count and how null arguments are answered.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextScan.h"
#include "TextScanTestSupport.h"

namespace {

using AddressScanner = EFI_STATUS (*)(const CHAR16 *, UINT8 *);

// Bytes is written as upper-case hex, two digits a byte in address order, so a successful IPv4 row
// has 8 digits and an IPv6 row 32.
struct AddressCase {
  std::u16string Text;
  EFI_STATUS Status;
  std::string Bytes;  // empty on failure: the output stays untouched
};

void ExpectAddress(AddressScanner Scan, size_t Size, const AddressCase &C) {
  // Some texts are as long as the scan limit, so the trace shows only their first 40 code units.
  SCOPED_TRACE(Utf8(C.Text.substr(0, 40)));
  PoisonedOutput Out(Size);
  EXPECT_EQ(Scan(C.Text.c_str(), Out.Area()), C.Status);
  EXPECT_EQ(Out.Hex(), Out.With(C.Bytes));
}

TEST(ScanIpv4Address, ReadsFourOctetsAndValidatesPrefixLengths) {
  // Octets are decimal even with leading zeros: "010" gives 0A, not 08. Each prefix length that is
  // read must be at most 32, so "/24/40" fails on its second one, while "//40" succeeds because
  // the scan has ended before the 40. Text after a complete address does not make it fail.
  const AddressCase Cases[] = {
      {u"192.168.0.1", EFI_SUCCESS, "C0A80001"},
      {u"255.255.255.255", EFI_SUCCESS, "FFFFFFFF"},
      {u"010.0.00.1", EFI_SUCCESS, "0A000001"},
      {u"1.2.3.4/24", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4/32", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4/024", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4/24/8", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4/", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4//40", EFI_SUCCESS, "01020304"},  // a '/' without a digit ends the address
      {u"1.2.3.4/x", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4/24x", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4.5", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4,Port", EFI_SUCCESS, "01020304"},
      {u"1.2.3.4/33", EFI_UNSUPPORTED, ""},
      {u"1.2.3.4/24/40", EFI_UNSUPPORTED, ""},
      {u"1.2.3.4/99999999999999999999", EFI_UNSUPPORTED, ""},  // overflowing prefix
      {u"1.2.3", EFI_UNSUPPORTED, ""},
      {u"1.2.3.", EFI_UNSUPPORTED, ""},
      {u"1..2.3", EFI_UNSUPPORTED, ""},
      {u"256.1.1.1", EFI_UNSUPPORTED, ""},
      {u"1.2.3.256", EFI_UNSUPPORTED, ""},
      {u"1.2.3.18446744073709551616", EFI_UNSUPPORTED, ""},  // overflowing octet
      {u" 1.2.3.4", EFI_UNSUPPORTED, ""},
      {u"1. 2.3.4", EFI_UNSUPPORTED, ""},
      {u"1,2.3.4", EFI_UNSUPPORTED, ""},
      {u"\u0661.2.3.4", EFI_UNSUPPORTED, ""},
      {u"", EFI_UNSUPPORTED, ""},
  };
  for (const AddressCase &C : Cases) ExpectAddress(ScanIpv4Address, 4, C);
}

// The octets are read as numbers, so the whole text must be within the scanners' limit; a long chain of
// prefix lengths is read in one pass.
TEST(ScanIpv4Address, ReadsTextUpToTheLimit) {
  // The chain grows by two units while they still fit, so it ends at most one unit short of the
  // limit and PaddedTo makes up the exact length.
  std::u16string Chain = u"1.2.3.4";
  while (Chain.size() + 2 <= SCAN_TEXT_LIMIT) Chain += u"/8";
  ExpectAddress(ScanIpv4Address, 4, {PaddedTo(Chain, SCAN_TEXT_LIMIT), EFI_SUCCESS, "01020304"});
  ExpectAddress(ScanIpv4Address, 4, {PaddedTo(Chain, SCAN_TEXT_LIMIT + 1), EFI_UNSUPPORTED, ""});
  // A short address does not help: the text behind it counts towards the limit too.
  ExpectAddress(ScanIpv4Address, 4, {PaddedTo(u"1.2.3.4", SCAN_TEXT_LIMIT + 1), EFI_UNSUPPORTED, ""});
}

TEST(ScanIpv6Address, ReadsGroupsAndOneDoubleColon) {
  // 32 hex digits stand for 16 zero bytes. Dropping as many digits as a row adds keeps the length:
  // Zeros.substr(2) + "01" is fifteen zero bytes and a 01.
  const std::string Zeros(32, '0');
  const AddressCase Cases[] = {
      {u"::", EFI_SUCCESS, Zeros},
      {u"::1", EFI_SUCCESS, Zeros.substr(2) + "01"},
      {u"1::", EFI_SUCCESS, "0001" + Zeros.substr(4)},
      {u"fe80::1:2ff:fe00:42", EFI_SUCCESS, "FE80000000000000000102FFFE000042"},
      {u"1:2:3:4:5:6:7:8", EFI_SUCCESS, "00010002000300040005000600070008"},
      {u"FFFF:ffff:0:00:000:0000:0x1:0XaB", EFI_SUCCESS, "FFFFFFFF0000000000000000000100AB"},
      {u"1:2:3:4:5:6:7:8:9", EFI_SUCCESS, "00010002000300040005000600070008"},  // 16 bytes: ':' ends it
      {u"1:2:3:4:5:6:7:8::", EFI_SUCCESS, "00010002000300040005000600070008"},
      {u"1:2:3:4:5:6:7:8/64", EFI_SUCCESS, "00010002000300040005000600070008"},
      {u"::1:2:3:4:5:6:7", EFI_SUCCESS, "00000001000200030004000500060007"},
      {u"1:2:3:4:5:6:7::", EFI_SUCCESS, "00010002000300040005000600070000"},
      {u"::ffff:1.2.3.4", EFI_SUCCESS, Zeros.substr(8) + "FFFF0001"},
      {u"1:::2", EFI_SUCCESS, "0001" + Zeros.substr(4)},  // a third ':' ends the address
      {u":::", EFI_SUCCESS, Zeros},
      {u"fe80::1%eth0", EFI_SUCCESS, "FE80" + Zeros.substr(8) + "0001"},
      {u"0x12::", EFI_SUCCESS, "0012" + Zeros.substr(4)},
      {u"1::/64", EFI_SUCCESS, "0001" + Zeros.substr(4)},
      {u"::/0", EFI_SUCCESS, Zeros},
      {u"::1/128", EFI_SUCCESS, Zeros.substr(2) + "01"},
      {u"1::/0a", EFI_SUCCESS, "0001" + Zeros.substr(4)},
      {u"1:2:3:4:5:6:7::8", EFI_UNSUPPORTED, ""},  // "::" with eight groups
      {u"::1:2:3:4:5:6:7:8", EFI_UNSUPPORTED, ""},
      {u"1:2:3:4:5:6:7", EFI_UNSUPPORTED, ""},
      {u"1:2", EFI_UNSUPPORTED, ""},
      {u"1::2::3", EFI_UNSUPPORTED, ""},
      {u"::1::", EFI_UNSUPPORTED, ""},
      {u":1", EFI_UNSUPPORTED, ""},
      {u":", EFI_UNSUPPORTED, ""},
      {u"12345::", EFI_UNSUPPORTED, ""},  // five code units in a group
      {u"00001::", EFI_UNSUPPORTED, ""},
      {u"0x123::", EFI_UNSUPPORTED, ""},  // "0x" counts towards the four
      {u"1::/129", EFI_UNSUPPORTED, ""},
      {u"1::/", EFI_UNSUPPORTED, ""},
      {u"1::/a", EFI_UNSUPPORTED, ""},  // a hex digit, but no decimal digit read
      {u"1::/ 1", EFI_UNSUPPORTED, ""},
      {u"1:/64", EFI_UNSUPPORTED, ""},
      {u"1:", EFI_UNSUPPORTED, ""},
      {u"1::2:", EFI_UNSUPPORTED, ""},
      {u" ::1", EFI_UNSUPPORTED, ""},
      {u"g::", EFI_UNSUPPORTED, ""},
      {u"\u0131::", EFI_UNSUPPORTED, ""},
      {u"", EFI_UNSUPPORTED, ""},
  };
  for (const AddressCase &C : Cases) ExpectAddress(ScanIpv6Address, 16, C);
}

// The limit applies to the text of each number read, from where it starts: "::" alone reads none.
TEST(ScanIpv6Address, AppliesTheLimitFromTheFirstNumberRead) {
  const std::string Zeros(32, '0');
  const size_t Over = SCAN_TEXT_LIMIT + 1;
  // All these texts are one unit over, but "::1" reads its first number two units in, where the
  // rest is one unit under the limit. In "1::" the number starts at the first unit, so the full
  // length counts and the text is refused.
  ExpectAddress(ScanIpv6Address, 16, {PaddedTo(u"::", Over), EFI_SUCCESS, Zeros});
  ExpectAddress(ScanIpv6Address, 16, {PaddedTo(u"::1", Over), EFI_SUCCESS, Zeros.substr(2) + "01"});
  ExpectAddress(ScanIpv6Address, 16, {PaddedTo(u"::/64", Over), EFI_SUCCESS, Zeros});
  ExpectAddress(ScanIpv6Address, 16, {PaddedTo(u"1::", SCAN_TEXT_LIMIT), EFI_SUCCESS, "0001" + Zeros.substr(4)});
  ExpectAddress(ScanIpv6Address, 16, {PaddedTo(u"1::", Over), EFI_UNSUPPORTED, ""});
}

TEST(AddressScanners, RefuseNullArguments) {
  for (auto [Scan, Size] : {std::pair<AddressScanner, size_t>{ScanIpv4Address, 4}, {ScanIpv6Address, 16}}) {
    PoisonedOutput Out(Size);
    EXPECT_EQ(Scan(nullptr, Out.Area()), EFI_INVALID_PARAMETER);
    // "::" is no IPv4 address, yet the expected status is the one for a bad argument: the null
    // output is noticed before the text is judged.
    EXPECT_EQ(Scan(u"::", nullptr), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Out.Hex(), Out.Untouched());
  }
}

}  // namespace
