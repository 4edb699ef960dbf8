// Reader and writer cases of the vendor-defined and UART nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> VendorReaderCases() { return {}; }

std::vector<WriterCase> VendorWriterCases() { return {}; }
