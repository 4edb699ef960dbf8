// The node-text grammar of a whole path text, shared by reading a path and by checking what a writer wrote.
#include "PathSupport.h"

namespace paths {
namespace {
#if defined(__OPTIMIZE_SIZE__)
constexpr bool kFourAtATime = false;
#else
constexpr bool kFourAtATime = true;
#endif
}  // namespace

DEVICE_PATH_RESULT ScanNodeText(const CHAR16 *Text, UINTN Start, NodeSpan *Span) {
  UINTN Depth = 0;
  UINTN Open = NoPosition;
  UINTN Close = NoPosition;
  UINTN i = Start;
  for (;; ++i) {
    // Letters, digits and most signs are above every unit the grammar looks at: they pass four at a time,
    // each read only after the one before it proved not to be the NUL. Inside parentheses only '(', ')'
    // and the NUL matter, so ',', '-', '.' and '/' pass there too. A build for size keeps the plain loops.
    if (Depth == 0) {
      if (kFourAtATime)
        while (Text[i] > u'/' && Text[i + 1] > u'/' && Text[i + 2] > u'/' && Text[i + 3] > u'/') i += 4;
      while (Text[i] > u'/') ++i;
    } else {
      if (kFourAtATime)
        while (Text[i] > u')' && Text[i + 1] > u')' && Text[i + 2] > u')' && Text[i + 3] > u')') i += 4;
      while (Text[i] > u')') ++i;
    }
    const CHAR16 c = Text[i];
    switch (c) {
      case u'\0':
        break;
      case u'/':
      case u',':
        if (Depth == 0) break;
        continue;
      case u'(':
        if (Open == NoPosition) Open = i;
        ++Depth;
        continue;
      case u')':
        if (Depth == 0) return Failure(EFI_INVALID_PARAMETER, "')' without a matching '('", i);
        if (--Depth == 0) {
          // The node ends here: only its delimiter may follow.
          Close = i;
          const CHAR16 Next = Text[i + 1];
          if (Next != u'\0' && Next != u'/' && Next != u',')
            return Failure(EFI_INVALID_PARAMETER, "text after the node's ')'", i + 1);
        }
        continue;
      default:
        continue;
    }
    break;
  }
  if (Depth != 0) return Failure(EFI_INVALID_PARAMETER, "'(' without a matching ')'", Open);
  *Span = NodeSpan{Start, i, Open, Close};
  return Success();
}

}  // namespace paths
