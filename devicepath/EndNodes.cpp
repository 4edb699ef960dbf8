// Writer of the end-of-instance node. The end of the entire path has no text: it ends the walk.
#include "EndNodes.h"

namespace devicepath {

// Instances of a path text are separated by a comma; the node has no fields to show.
VOID EFIAPI EndInstanceToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u",");
}

}  // namespace devicepath
