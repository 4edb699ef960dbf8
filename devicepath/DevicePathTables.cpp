// KeywordReaderTable and NodeWriterTable. Each node family adds its rows here, in the tables' fixed order.
#include "DevicePathTables.h"

#include "NodeLengths.h"
#include "TextForms.h"

using namespace devicepath;

extern "C" {

constinit const KEYWORD_READER_ROW KeywordReaderTable[] = {
    {u"Path", PathFromText}, {u"HardwarePath", HardwarePathFromText}, {u"AcpiPath", AcpiPathFromText},
    {u"Msg", MsgFromText},   {u"MediaPath", MediaPathFromText},       {u"BbsPath", BbsPathFromText},
    {nullptr, nullptr},
};

constinit const NODE_WRITER_ROW NodeWriterTable[] = {
    WriterRow(END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, EndInstanceToText),
    {0, 0, nullptr, 0, 0, nullptr},
};

}  // extern "C"
