// Reader and writer cases of the messaging storage and bus nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> StorageReaderCases() { return {}; }

std::vector<WriterCase> StorageWriterCases() { return {}; }
