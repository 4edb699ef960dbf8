// The text accumulator: growth figures, failed growth, and pieces near the engine's limit.
#include <algorithm>
#include <string>
#include <vector>

#include "DevicePath.h"
#include "FirmwareServices.h"
#include "FirmwareTest.h"
#include "Format.h"
#include "HexText.h"
#include "TextAccumulator.h"

namespace {

std::string Repeat(const std::string &Part, UINTN Times) {
  std::string Whole;
  for (UINTN i = 0; i < Times; ++i) Whole += Part;
  return Whole;
}

class TextAccumulatorTest : public FirmwareTest {
 protected:
  void TearDown() override {
    if (Accumulator.Text != nullptr) host::ReleaseBlock(Accumulator.Text);
    FirmwareTest::TearDown();
  }

  // A fresh pool and an empty accumulator, for one row of a table.
  void Restart() {
    host::Reset();
    Accumulator = {nullptr, 0, 0};
  }

  std::string Text() const { return Accumulator.Text == nullptr ? "<null>" : Utf8(Accumulator.Text); }

  // The block holds the text, its NUL and zeros up to Capacity: no stray or unwritten characters.
  void ExpectWellFormed() const {
    ASSERT_NE(Accumulator.Text, nullptr);
    EXPECT_EQ(host::BlockSize(Accumulator.Text), Accumulator.Capacity);
    EXPECT_LE((Accumulator.TextLength + 1) * 2, Accumulator.Capacity);
    for (UINTN i = 0; i < Accumulator.TextLength; ++i) ASSERT_NE(Accumulator.Text[i], 0) << "NUL at " << i;
    for (UINTN i = Accumulator.TextLength; i < Accumulator.Capacity / 2; ++i) ASSERT_EQ(Accumulator.Text[i], 0) << i;
  }

  void ExpectFailed() const {
    EXPECT_EQ(Accumulator.Text, nullptr);
    EXPECT_EQ(Accumulator.TextLength, 0u);
    EXPECT_EQ(Accumulator.Capacity, TEXT_ACCUMULATOR_FAILED);
    EXPECT_EQ(host::Pool().LiveBlocks, 0u) << "the old block is released";
  }

  TEXT_ACCUMULATOR Accumulator = {nullptr, 0, 0};
};

TEST_F(TextAccumulatorTest, GrowsForTwiceThePieceAndConcatenates) {
  struct Step {
    UINTN Capacity;
    UINTN Allocations;
    const char *Text;
  };
  const Step Steps[] = {
      {56, 1, "Pci(0x1F,0x0)"},
      {56, 1, "Pci(0x1F,0x0)Pci(0x1F,0x0)"},
      {(26 + 26 + 2) * 2, 2, "Pci(0x1F,0x0)Pci(0x1F,0x0)Pci(0x1F,0x0)"},
  };
  for (const Step &S : Steps) {
    CHAR16 *Result = AppendFormatted(&Accumulator, u"Pci(0x%x,0x%x)", 0x1F, 0);
    EXPECT_EQ(Result, Accumulator.Text);
    EXPECT_EQ(Accumulator.Capacity, S.Capacity);
    EXPECT_EQ(host::Pool().Allocations, S.Allocations);
    EXPECT_EQ(Text(), S.Text);
    EXPECT_EQ(Accumulator.TextLength, std::string(S.Text).size());
    ExpectWellFormed();
  }
  EXPECT_EQ(host::Pool().LiveBlocks, 1u) << "each growth released the block it replaced";
}

TEST_F(TextAccumulatorTest, AnExactFitDoesNotGrow) {
  AppendFormatted(&Accumulator, u"abc");
  ASSERT_EQ(Accumulator.Capacity, 16u);
  AppendFormatted(&Accumulator, u"%a", "defg");  // (3 + 4) * 2 + 2 = 16
  EXPECT_EQ(Accumulator.Capacity, 16u);
  EXPECT_EQ(host::Pool().Allocations, 1u);
  AppendFormatted(&Accumulator, u"h");
  EXPECT_EQ(Accumulator.Capacity, (7 + 2 + 2) * 2u);
  EXPECT_EQ(Text(), "abcdefgh");
  ExpectWellFormed();
}

TEST_F(TextAccumulatorTest, AnEmptyPieceMakesRoomForTheNul) {
  EXPECT_NE(AppendFormatted(&Accumulator, u""), nullptr);
  EXPECT_EQ(Accumulator.Capacity, 4u);
  EXPECT_EQ(Accumulator.TextLength, 0u);
  ExpectWellFormed();
  AppendFormatted(&Accumulator, u"");
  EXPECT_EQ(host::Pool().Allocations, 1u);
}

TEST_F(TextAccumulatorTest, TheHolderReleasesTheText) {
  AppendFormatted(&Accumulator, u"%s=%d", u"Count", 3);
  EXPECT_EQ(Text(), "Count=3");
  DriverBootServices->FreePool(Accumulator.Text);
  Accumulator.Text = nullptr;
  EXPECT_EQ(host::Pool().LiveBlocks, 0u);
}

TEST_F(TextAccumulatorTest, AFailedGrowthReleasesTheTextAndStaysFailed) {
  for (const bool Empty : {true, false}) {
    SCOPED_TRACE(Empty ? "first append" : "later append");
    Restart();
    if (!Empty) AppendFormatted(&Accumulator, u"abc");
    host::FailAllocation(1);
    EXPECT_EQ(AppendFormatted(&Accumulator, u"Pci(0x%x,0x%x)", 1, 2), nullptr);
    ExpectFailed();
    // Later appends write nothing and do not even try to allocate, even for a piece that would fit.
    const uint64_t Allocations = host::Pool().Allocations;
    EXPECT_EQ(AppendFormatted(&Accumulator, u""), nullptr);
    EXPECT_EQ(AppendFormatted(&Accumulator, u"Pci(0x%x,0x%x)", 1, 2), nullptr);
    EXPECT_EQ(host::Pool().Allocations, Allocations);
    ExpectFailed();
  }
}

TEST_F(TextAccumulatorTest, LargePiecesAreAppendedWholeOrFailTheAccumulator) {
  struct Row {
    UINTN Before;  // characters already held
    UINTN Piece;   // characters of the piece
    bool Appended;
  };
  const Row Rows[] = {
      {0, 500000, true},           {3, 600000, true},        {0, FORMAT_LIMIT - 1, true},
      {5, FORMAT_LIMIT - 1, true}, {0, FORMAT_LIMIT, false}, {7, FORMAT_LIMIT + 5, false},
  };
  for (const Row &R : Rows) {
    SCOPED_TRACE(std::to_string(R.Before) + " + " + std::to_string(R.Piece));
    Restart();
    const std::string Before(R.Before, 'b');
    if (R.Before != 0) AppendFormatted(&Accumulator, u"%a", Before.c_str());
    // The piece comes from a width, so its argument is small while its text is long.
    CHAR16 *Result = AppendFormatted(&Accumulator, u"%*c", UINT64{R.Piece}, int{'x'});
    if (!R.Appended) {
      EXPECT_EQ(Result, nullptr);
      ExpectFailed();
      continue;
    }
    EXPECT_EQ(Result, Accumulator.Text);
    ASSERT_EQ(Accumulator.TextLength, R.Before + R.Piece);
    ExpectWellFormed();
    EXPECT_EQ(Accumulator.Text[R.Before], u' ');
    EXPECT_EQ(Accumulator.Text[Accumulator.TextLength - 1], u'x');
    EXPECT_NE(AppendFormatted(&Accumulator, u"%a", "!"), nullptr);
    EXPECT_EQ(Accumulator.Text[Accumulator.TextLength - 1], u'!');
  }
}

TEST_F(TextAccumulatorTest, AFormatOverTheLimitAppendsNothing) {
  // "%%" prints one '%' for two format units, so a format past the limit can end well before the room does.
  struct Row {
    std::string Format;
    UINTN Appended;  // characters
  };
  const Row Rows[] = {{Repeat("%%", FORMAT_LIMIT / 2), FORMAT_LIMIT / 2},
                      {Repeat("%%", FORMAT_LIMIT / 2) + "a", 0},
                      {Repeat("%%", FORMAT_LIMIT / 2 + 1), 0},
                      {std::string(FORMAT_LIMIT + 1, 'a'), 0}};
  for (const bool Roomy : {false, true}) {
    for (const Row &R : Rows) {
      SCOPED_TRACE(std::to_string(R.Format.size()) + (Roomy ? " units, room for them" : " units"));
      Restart();
      if (Roomy) {
        // Room for the whole format, then the text emptied, the block all zeros as a fresh one.
        AppendFormatted(&Accumulator, u"%*c", UINT64{FORMAT_LIMIT - 1}, int{'x'});
        Accumulator.TextLength = 0;
        std::fill(Accumulator.Text, Accumulator.Text + Accumulator.Capacity / 2, u'\0');
      }
      AppendFormatted(&Accumulator, u"abc");
      const std::u16string Format(R.Format.begin(), R.Format.end());
      EXPECT_EQ(AppendFormatted(&Accumulator, reinterpret_cast<const CHAR16 *>(Format.c_str())), Accumulator.Text);
      ExpectWellFormed();
      ASSERT_EQ(Accumulator.TextLength, 3 + R.Appended);
      EXPECT_EQ(Accumulator.Text[Accumulator.TextLength - 1], R.Appended == 0 ? u'c' : u'%');
    }
  }
}

TEST_F(TextAccumulatorTest, AHugeMeasuredPieceFailsWithoutAllocating) {
  AppendFormatted(&Accumulator, u"abc");
  EXPECT_EQ(AppendFormatted(&Accumulator, u"%*d%*d", ~UINT64{0}, 1, ~UINT64{0}, 1), nullptr);
  EXPECT_EQ(host::Pool().Allocations, 1u);
  ExpectFailed();
}

TEST_F(TextAccumulatorTest, GrowthSizeThatWouldOverflowFails) {
  // A length no real text reaches: the growth arithmetic must not wrap round to a small block.
  AppendFormatted(&Accumulator, u"abc");
  Accumulator.TextLength = ~UINTN{0} / 2 - 1;
  EXPECT_EQ(AppendFormatted(&Accumulator, u"def"), nullptr);
  EXPECT_EQ(host::Pool().Allocations, 1u);
  ExpectFailed();
}

}  // namespace
