// Reader and writer cases of the BBS nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> BbsReaderCases() { return {}; }

std::vector<WriterCase> BbsWriterCases() { return {}; }
