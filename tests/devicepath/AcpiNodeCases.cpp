// Reader and writer cases of the ACPI nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> AcpiReaderCases() { return {}; }

std::vector<WriterCase> AcpiWriterCases() { return {}; }
