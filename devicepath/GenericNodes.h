// The generic text forms: Path(Type,SubType,Data) and the five forms with a fixed Type, for nodes of any
// kind given as raw data bytes. They build no kind of their own, so they have no writer.
#ifndef PCIHOOK_DEVICEPATH_GENERIC_NODES_H
#define PCIHOOK_DEVICEPATH_GENERIC_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// clang-format off
#define GENERIC_KEYWORDS(KEYWORD) \
  KEYWORD(0, u"Path", PathFromText) \
  KEYWORD(1, u"HardwarePath", HardwarePathFromText) \
  KEYWORD(8, u"AcpiPath", AcpiPathFromText) \
  KEYWORD(19, u"Msg", MsgFromText) \
  KEYWORD(70, u"MediaPath", MediaPathFromText) \
  KEYWORD(83, u"BbsPath", BbsPathFromText)
// clang-format on

GENERIC_KEYWORDS(DEVICEPATH_DECLARE_READER)

}  // namespace devicepath

#endif
