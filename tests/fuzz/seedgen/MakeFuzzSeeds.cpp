// Writes fuzz seeds from the case tables and the boot-path corpus, one folder a target, each seed in its
// target's input layout (described at the top of each target):
//   fuzz_seedgen OUTPUT_DIR CORPUS_FILE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BootPathCorpus.h"
#include "DevicePathText.h"
#include "HexText.h"
#include "NodeTextCases.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path Output;

// Creates the target's folder on first use. A later seed with the same name replaces the earlier
// file, hence the -bytes, -node and -display suffixes where one case feeds a target twice.
void Write(const std::string &Target, const std::string &Name, const Bytes &Seed) {
  const std::filesystem::path Folder = Output / Target;
  std::filesystem::create_directories(Folder);
  std::ofstream(Folder / Name, std::ios::binary)
      .write(reinterpret_cast<const char *>(Seed.data()), static_cast<std::streamsize>(Seed.size()));
}

// A NUL also counts as not ASCII, so text holding one takes the two-byte form.
bool Ascii(const std::u16string &Text) {
  for (const char16_t c : Text)
    if (c == 0 || c > 0x7F) return false;
  return true;
}

// Text in the targets' byte form when it is ASCII, else as UTF-16 pairs; Wide tells which.
Bytes TextBytes(const std::u16string &Text, bool *Wide) {
  Bytes Out;
  *Wide = !Ascii(Text);
  for (const char16_t c : Text) {
    Out.push_back(static_cast<uint8_t>(c));
    // Low byte first: U+0141 becomes 41 01. Once Wide is set, ASCII units take two bytes as well.
    if (*Wide) Out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return Out;
}

Bytes Cat(Bytes Head, const Bytes &Tail) {
  Head.insert(Head.end(), Tail.begin(), Tail.end());
  return Head;
}

const Bytes EndOfPath = {0x7F, 0xFF, 0x04, 0x00};

// The index becomes a seed's row byte, so it must fit in eight bits.
uint8_t ReaderRow(const std::u16string &Keyword) {
  for (size_t i = 0; KeywordReaderTable[i].Keyword != nullptr; ++i)
    if (Keyword == KeywordReaderTable[i].Keyword) return static_cast<uint8_t>(i);
  std::fprintf(stderr, "fuzz_seedgen: no reader for a case's keyword\n");
  std::exit(1);
}

// Returned at full width because main also indexes NodeLengthTable with it; the two tables must
// keep the same row order.
size_t WriterRow(uint8_t Type, uint8_t SubType) {
  for (size_t i = 0; NodeWriterTable[i].Writer != nullptr; ++i)
    if (NodeWriterTable[i].Type == Type && NodeWriterTable[i].SubType == SubType) return i;
  std::fprintf(stderr, "fuzz_seedgen: no writer for a case's node\n");
  std::exit(1);
}

void TextSeeds(const std::string &Name, const std::u16string &Text) {
  bool Wide = false;
  const Bytes Units = TextBytes(Text, &Wide);
  // Wide text is flagged by 16 here but by 4 in DifferentialFuzz, whose low two bits tell text
  // (0), path (1), reader (2) and writer (3) seeds apart.
  Write("DevicePathFuzz", Name, Cat({static_cast<uint8_t>(Wide ? 1 | 4 | 16 : 1 | 4)}, Units));
  Write("DifferentialFuzz", Name, Cat({static_cast<uint8_t>(Wide ? 4 : 0)}, Units));
}

// Path must already carry its end node and correct Lengths: bit 1 of the RoundTripFuzz options
// keeps the bytes as given.
void PathSeeds(const std::string &Name, const Bytes &Path) {
  Write("DevicePathFuzz", Name + "-bytes", Cat({4}, Path));
  Write("RoundTripFuzz", Name, Cat({1 | 2}, Path));
  Write("ReadBackKindsFuzz", Name, Cat({2}, Path));
  Write("ReadBackKindsFuzz", Name + "-display", Cat({1 | 2}, Path));
  Write("DifferentialFuzz", Name + "-bytes", Cat({1 | 4}, Path));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seedgen OUTPUT_DIR CORPUS_FILE\n");
    return 2;
  }
  Output = argv[1];

  int Index = 0;
  for (const ReaderCase &Case : ReaderCases()) {
    const std::string Name = "reader-" + std::to_string(Index++);
    const uint8_t Row = ReaderRow(Case.Keyword);
    bool Wide = false;
    const Bytes Parameters = TextBytes(Case.Parameters, &Wide);
    Write("NodeReaderFuzz", Name, Cat({Row, static_cast<uint8_t>(Wide ? 3 : 2)}, Parameters));
    Write("DifferentialFuzz", Name + "-node", Cat({static_cast<uint8_t>(Wide ? 2 | 4 : 2), Row}, Parameters));
    // TextScanFuzz has no options byte and reads one unit per byte, so UTF-16 pairs would be
    // misread there.
    if (!Wide) Write("TextScanFuzz", Name, Parameters);
    TextSeeds(Name, Case.Keyword + u"(" + Case.Parameters + u")");
    PathSeeds(Name, Cat(FromHex(Case.Node), EndOfPath));
  }

  Index = 0;
  for (const WriterCase &Case : WriterCases()) {
    const std::string Name = "writer-" + std::to_string(Index++);
    const Bytes Node = FromHex(Case.Node);
    const size_t Row = WriterRow(Node[0], Node[1]);
    const uint8_t Flags = static_cast<uint8_t>((Case.DisplayOnly ? 1 : 0) | (Case.AllowShortcuts ? 2 : 0));
    // The target adds this to the table's Length, modulo the data size plus 16. For a 10-byte node
    // with a table Length of 4, Extra is 6, and 6 % 22 gives back 10 bytes. A node shorter than
    // its table Length would wrap around.
    const size_t Extra = Node.size() - NodeLengthTable[Row].Length;
    const Bytes Data(Node.begin() + 4, Node.end());
    Write("NodeWriterFuzz", Name,
          Cat({static_cast<uint8_t>(Row), Flags, static_cast<uint8_t>(Extra), static_cast<uint8_t>(Extra >> 8)}, Data));
    // Unlike the seed above, this one stores the whole data size after the four header bytes.
    Write("DifferentialFuzz", Name + "-node",
          Cat({3, static_cast<uint8_t>(Row), Flags, static_cast<uint8_t>(Node.size() - 4),
               static_cast<uint8_t>((Node.size() - 4) >> 8)},
              Data));
    TextSeeds(Name, Case.Text);
    PathSeeds(Name, Cat(Node, EndOfPath));
  }

  for (const BootPathEntry &Entry : ReadBootPathCorpus(argv[2])) {
    if (!Entry.Error.empty()) {
      std::fprintf(stderr, "fuzz_seedgen: %s:%zu: %s\n", argv[2], Entry.Line, Entry.Error.c_str());
      return 1;
    }
    TextSeeds(Entry.Name, std::u16string(Entry.Text.begin(), Entry.Text.end()));
    // No end node is added here, so corpus bytes must include their own.
    PathSeeds(Entry.Name, FromHex(Entry.Bytes));
  }
  return 0;
}
