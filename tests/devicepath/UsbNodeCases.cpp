// Reader and writer cases of the messaging USB nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> UsbReaderCases() { return {}; }

std::vector<WriterCase> UsbWriterCases() { return {}; }
