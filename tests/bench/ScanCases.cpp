// Scanning: the number, GUID and address scanners against strtoull, sscanf and inet_pton.
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "BenchCases.h"
#include "TextScan.h"

namespace {

// One input text, as the scanners read it (UTF-16) and as the C library reads it (8-bit).
struct TextInput {
  std::u16string Wide;
  std::string Narrow;
};

// Copies each char into one UTF-16 unit without decoding, so it is right only for ASCII. The
// digits, hex letters, dots, colons and dashes used here all qualify.
TextInput Input(const std::string &Text) { return {std::u16string(Text.begin(), Text.end()), Text}; }

constexpr size_t kInputs = 64;

// The functions below index these vectors unchecked. Numbers[0] to Numbers[3] hold one text each,
// so their cases must be registered with a count of 1.
std::vector<TextInput> Numbers[5];  // the four single texts, then a varied corpus
std::vector<TextInput> Guids, Ipv4s, Ipv6s;
// Shared output of both sides, sized for a GUID or an IPv6 address. An IPv4 address fills only the
// first four bytes.
unsigned char Bytes[16];

template <size_t N>
void NumberOurs(size_t i) {
  Keep(ScanNumber(Numbers[N][i].Wide.c_str()));
}
template <size_t N>
void NumberLibc(size_t i) {
  char *End;
  // Base 0 picks hexadecimal after "0x" and decimal otherwise. A leading zero would mean octal, so
  // the decimal texts must not have one.
  Keep(strtoull(Numbers[N][i].Narrow.c_str(), &End, 0));
  Keep(End);
}

void GuidOurs(size_t i) {
  Keep(ScanGuid(Guids[i].Wide.c_str(), Bytes));
  Keep(Bytes);
}
void GuidLibc(size_t i) {
  unsigned Data1;
  unsigned short Data2, Data3;
  // The last eight bytes of the GUID go straight into Bytes, while the first three fields land in
  // locals.
  unsigned char *D = Bytes + 8;
  Keep(sscanf(Guids[i].Narrow.c_str(), "%8x-%4hx-%4hx-%2hhx%2hhx-%2hhx%2hhx%2hhx%2hhx%2hhx%2hhx", &Data1, &Data2,
              &Data3, &D[0], &D[1], &D[2], &D[3], &D[4], &D[5], &D[6], &D[7]));
  Keep(Data1);
  Keep(Data2);
  Keep(Data3);
  Keep(Bytes);
}

void Ipv4Ours(size_t i) {
  Keep(ScanIpv4Address(Ipv4s[i].Wide.c_str(), Bytes));
  Keep(Bytes);
}
void Ipv4Libc(size_t i) {
  Keep(inet_pton(AF_INET, Ipv4s[i].Narrow.c_str(), Bytes));
  Keep(Bytes);
}
void Ipv6Ours(size_t i) {
  Keep(ScanIpv6Address(Ipv6s[i].Wide.c_str(), Bytes));
  Keep(Bytes);
}
void Ipv6Libc(size_t i) {
  Keep(inet_pton(AF_INET6, Ipv6s[i].Narrow.c_str(), Bytes));
  Keep(Bytes);
}

// Digits is a minimum width, not a limit: Hex(0x1F, 4) gives "001F" and Hex(0x1F, 1) gives "1F".
std::string Hex(uint64_t Value, int Digits) {
  char Text[24];
  snprintf(Text, sizeof Text, "%0*llX", Digits, static_cast<unsigned long long>(Value));
  return Text;
}

void MakeInputs() {
  const char *Singles[] = {"0x1F", "12345678", "0xFED003FF", "18446744073709551615"};
  for (size_t n = 0; n < 4; ++n) Numbers[n] = {Input(Singles[n])};
  // The fixed seed gives the same corpus on every run. Adding or removing a draw changes the
  // inputs made after it.
  std::mt19937_64 Random(17);
  for (size_t i = 0; i < kInputs; ++i) {
    // Shifting by 0 to 63 bits varies the number of digits; without it nearly all values would be
    // close to full length.
    const uint64_t Value = Random() >> (Random() % 64);
    // The first four slots repeat the single texts, so CheckInputs covers those too. After them,
    // odd slots are hexadecimal and even slots decimal.
    Numbers[4].push_back(Input(i < 4 ? Singles[i] : i % 2 ? "0x" + Hex(Value, 1) : std::to_string(Value)));
    const uint64_t G1 = Random(), G2 = Random();
    Guids.push_back(Input(Hex(G1 >> 32, 8) + "-" + Hex((G1 >> 16) & 0xFFFF, 4) + "-" + Hex(G1 & 0xFFFF, 4) + "-" +
                          Hex(G2 >> 48, 4) + "-" + Hex(G2 & 0xFFFFFFFFFFFFull, 12)));
    const uint64_t A = Random();
    std::string V4;
    // Byte b of A is shifted right by 0 to 7, taken from three higher bits of A, to mix one-, two-
    // and three-digit parts: 200 shifted by 3 becomes 25.
    for (int b = 0; b < 4; ++b)
      V4 += (b ? "." : "") + std::to_string(((A >> (8 * b)) & 255) >> ((A >> (32 + 3 * b)) & 7));
    Ipv4s.push_back(Input(V4));
    // Eight groups as the writers print them, eight short groups, and compressed forms with "::".
    std::string Groups[8];
    // All eight groups are drawn even when a compressed form uses fewer. A group 0x12AB shifted by
    // 8 prints as "0012" in every fourth input and as "12" in the others.
    for (int g = 0; g < 8; ++g) Groups[g] = Hex((Random() >> 48) >> (Random() % 16), i % 4 == 0 ? 4 : 1);
    std::string V6;
    // In the compressed forms "::" stands for three zero groups after "FE80" and for five after
    // "2001:DB8".
    if (i % 4 < 2) {
      for (int g = 0; g < 8; ++g) V6 += (g ? ":" : "") + Groups[g];
    } else if (i % 4 == 2) {
      V6 = "FE80::" + Groups[4] + ":" + Groups[5] + ":" + Groups[6] + ":" + Groups[7];
    } else {
      V6 = "2001:DB8::" + Groups[7];
    }
    Ipv6s.push_back(Input(V6));
  }
  // Overwrites slot 0 after the loop has filled it, so the counts stay at kInputs.
  Guids[0] = Input("4D8C7876-2C17-4B30-AA9F-8A0A21AF5998");
  Ipv4s[0] = Input("192.168.1.20");
  Ipv6s[0] = Input("2001:0DB8:0000:0000:0000:0000:0000:0010");
}

// Both sides must accept every input and agree on the bytes.
void CheckInputs() {
  for (size_t i = 0; i < kInputs; ++i) {
    unsigned char Ours[16] = {}, Theirs[16] = {};
    // Success is 0 from our scanner but 1 from inet_pton. The strings are built from byte ranges,
    // so the comparison does not stop at a zero byte.
    if (ScanIpv6Address(Ipv6s[i].Wide.c_str(), Ours) != 0 ||
        inet_pton(AF_INET6, Ipv6s[i].Narrow.c_str(), Theirs) != 1 ||
        std::string(Ours, Ours + 16) != std::string(Theirs, Theirs + 16)) {
      fprintf(stderr, "bench: IPv6 input %s does not scan alike\n", Ipv6s[i].Narrow.c_str());
      abort();
    }
    if (ScanIpv4Address(Ipv4s[i].Wide.c_str(), Ours) != 0 || inet_pton(AF_INET, Ipv4s[i].Narrow.c_str(), Theirs) != 1 ||
        std::string(Ours, Ours + 4) != std::string(Theirs, Theirs + 4)) {
      fprintf(stderr, "bench: IPv4 input %s does not scan alike\n", Ipv4s[i].Narrow.c_str());
      abort();
    }
    char *End;
    if (ScanNumber(Numbers[4][i].Wide.c_str()) != strtoull(Numbers[4][i].Narrow.c_str(), &End, 0)) {
      fprintf(stderr, "bench: number %s does not scan alike\n", Numbers[4][i].Narrow.c_str());
      abort();
    }
  }
}

}  // namespace

void AddScanCases(std::vector<BenchCase> &Cases) {
  // The vectors must be filled before CheckInputs and the timed functions index them.
  MakeInputs();
  CheckInputs();
  Cases.push_back({"ScanNumber/0x1F", 1, {{"ours", NumberOurs<0>}, {"strtoull", NumberLibc<0>}}, {}});
  Cases.push_back({"ScanNumber/12345678", 1, {{"ours", NumberOurs<1>}, {"strtoull", NumberLibc<1>}}, {}});
  Cases.push_back({"ScanNumber/0xFED003FF", 1, {{"ours", NumberOurs<2>}, {"strtoull", NumberLibc<2>}}, {}});
  Cases.push_back({"ScanNumber/2^64-1", 1, {{"ours", NumberOurs<3>}, {"strtoull", NumberLibc<3>}}, {}});
  Cases.push_back({"ScanNumber/mixed", kInputs, {{"ours", NumberOurs<4>}, {"strtoull", NumberLibc<4>}}, {}});
  Cases.push_back({"ScanGuid", kInputs, {{"ours", GuidOurs}, {"sscanf", GuidLibc}}, {}});
  Cases.push_back({"ScanIpv4Address", kInputs, {{"ours", Ipv4Ours}, {"inet_pton", Ipv4Libc}}, {}});
  Cases.push_back({"ScanIpv6Address", kInputs, {{"ours", Ipv6Ours}, {"inet_pton", Ipv6Libc}}, {}});
}
