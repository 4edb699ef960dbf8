// Reader and writer cases of the hardware nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> HardwareReaderCases() { return {}; }

std::vector<WriterCase> HardwareWriterCases() { return {}; }
