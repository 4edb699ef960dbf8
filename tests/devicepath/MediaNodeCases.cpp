// Reader and writer cases of the media nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> MediaReaderCases() { return {}; }

std::vector<WriterCase> MediaWriterCases() { return {}; }
