// Reader and writer cases of the messaging network nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> NetworkReaderCases() { return {}; }

std::vector<WriterCase> NetworkWriterCases() { return {}; }
