// Load options and the node-by-node walk on fuzzed input. The first byte says whether a 4-byte efivarfs
// prefix comes first and picks the writers' flags. A decoded option's parts must tile the buffer and build
// back, through the encoder, to the same bytes; each path of its list must walk to exactly the text
// DevicePathToText gives, or stop where it stops. No pool block may be left.
#include <cstring>
#include <string>
#include <vector>

#include "Convert.h"
#include "DevicePathWalk.h"
#include "FirmwareServices.h"
#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "HostFirmware.h"
#include "LoadOption.h"

namespace {

enum : uint8_t { Prefixed = 1, DisplayOnly = 2, AllowShortcuts = 4 };

struct Joined {
  std::u16string Text;
  bool AfterNode = false;
  UINTN Next = 0;  // where the next record must start
};

BOOLEAN Join(VOID *Context, const DEVICE_PATH_NODE_RECORD *Record) {
  auto &Out = *static_cast<Joined *>(Context);
  CHECK(Record->Offset == Out.Next);
  if (Record->Mark == NODE_RECORD_MALFORMED) return TRUE;
  CHECK(Record->HeaderRead && Record->Size == Record->Length && Record->Text != nullptr);
  Out.Next += Record->Length;
  if (Record->Mark == NODE_RECORD_NODE) {
    if (Out.AfterNode) Out.Text += u'/';
    Out.AfterNode = true;
  } else if (Record->Mark == NODE_RECORD_INSTANCE_END) {
    Out.AfterNode = false;
  }
  Out.Text.append(Record->Text, Record->TextLength);
  return TRUE;
}

void CheckWalk(const DEVICE_PATH_TABLES &Tables, const std::vector<uint8_t> &Path, uint8_t Mode) {
  const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data());
  const convert::Outcome Text = convert::ToText(Tables, Path, (Mode & DisplayOnly) != 0, (Mode & AllowShortcuts) != 0);
  const DEVICE_PATH_RESULT &Whole = Text.Result;
  Joined Out;
  const DEVICE_PATH_RESULT Walked =
      WalkDevicePath(Node, Path.size(), (Mode & DisplayOnly) != 0, (Mode & AllowShortcuts) != 0, &Tables, Join, &Out);
  CHECK(Walked.Status == Whole.Status && Walked.Position == Whole.Position);
  if (!EFI_ERROR(Whole.Status)) {
    CHECK(Out.Text == Text.Text);
  } else {
    CHECK(std::strcmp(Walked.Message, Whole.Message) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return 0;
  fuzz::FreshBoot();
  const DEVICE_PATH_TABLES Tables = fuzz::HostTables();
  const uint8_t Mode = Data[0];
  // An exactly sized copy, so a read past the given size is caught.
  const std::vector<uint8_t> Option(Data + 1, Data + Size);
  const BOOLEAN Prefix = (Mode & Prefixed) != 0;

  CheckWalk(Tables, Option, Mode);
  LOAD_OPTION_LAYOUT Layout;
  const DEVICE_PATH_RESULT Decoded = DecodeLoadOption(Option.data(), Option.size(), Prefix, &Layout);
  CHECK(EFI_ERROR(Decoded.Status) || Decoded.Position == 0);
  CHECK(!EFI_ERROR(Decoded.Status) || Decoded.Position <= Option.size());
  if (!EFI_ERROR(Decoded.Status)) {
    const UINTN Base = Prefix ? EFIVARFS_PREFIX_SIZE : 0;
    CHECK(Layout.DescriptionOffset == Base + LOAD_OPTION_HEADER_SIZE);
    CHECK(Layout.FilePathListOffset == Layout.DescriptionOffset + 2 * (Layout.DescriptionLength + 1));
    CHECK(Layout.OptionalDataOffset == Layout.FilePathListOffset + Layout.FilePathListLength);
    CHECK(Layout.OptionalDataOffset + Layout.OptionalDataSize == Option.size());
    CHECK(Layout.PathCount >= 1);

    const uint8_t *List = Option.data() + Layout.FilePathListOffset;
    UINTN Paths = 0;
    for (UINTN Offset = 0; Offset < Layout.FilePathListLength; ++Paths) {
      UINTN PathSize = 0;
      CHECK(!EFI_ERROR(MeasureListPath(List, Layout.FilePathListLength, Offset, &PathSize).Status));
      CheckWalk(Tables, std::vector<uint8_t>(List + Offset, List + Offset + PathSize), Mode);
      Offset += PathSize;
    }
    CHECK(Paths == Layout.PathCount);

    // The description holds no NUL before its end, so it builds back as it was.
    std::u16string Description;
    for (UINTN i = 0; i < Layout.DescriptionLength; ++i) {
      const uint8_t *Unit = Option.data() + Layout.DescriptionOffset + 2 * i;
      Description += static_cast<char16_t>(Unit[0] | Unit[1] << 8);
    }
    UINT8 *Built = nullptr;
    UINTN BuiltSize = 0;
    CHECK(!EFI_ERROR(EncodeLoadOption(Layout.Attributes, Description.c_str(), List, Layout.FilePathListLength,
                                      Option.data() + Layout.OptionalDataOffset, Layout.OptionalDataSize, Prefix,
                                      &Tables, &Built, &BuiltSize)
                         .Status));
    CHECK(BuiltSize == Option.size());
    // The encoder writes its own variable attributes; everything after them must match.
    CHECK(std::memcmp(Built + Base, Option.data() + Base, Option.size() - Base) == 0);
    host::BootServices()->FreePool(Built);
  }
  CHECK(host::Pool().LiveBlocks == 0);
  CHECK(host::Pool().DoubleFrees == 0 && host::Pool().ForeignFrees == 0);
  return 0;
}
