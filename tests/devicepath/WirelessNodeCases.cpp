// Reader and writer cases of the messaging wireless nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> WirelessReaderCases() { return {}; }

std::vector<WriterCase> WirelessWriterCases() { return {}; }
