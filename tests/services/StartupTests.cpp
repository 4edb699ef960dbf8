// DevicePathServices.efi's start-up: which protocols it installs for which platform, with one call on one
// new handle, and what it answers when all are there or the firmware refuses. Also the image's headers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ByteAccess.h"
#include "ServiceInterfaces.h"

namespace {

// Each case gives the host firmware some of the three protocols, runs the driver's entry point on
// it and compares status, calls and installed interfaces with one table row. Rows with a failing
// InstallStatus run on a copied system table whose install slot is RefusingInstall, which leaves
// its arguments in the shared Refusing() record for the test to read afterwards. The bits tie
// table, protocol list and results together: a set of protocols is an OR of them, and the missing
// ones are AllBits & ~Present. Separate tests check the built image's interface slots and file
// headers.
enum : unsigned { ToTextBit = 1, FromTextBit = 2, UtilitiesBit = 4, AllBits = 7 };

struct StartupCase {
  const char *Name;
  unsigned Present;          // protocols the platform has before the driver starts
  EFI_STATUS InstallStatus;  // what a refusing firmware answers; EFI_SUCCESS: the host firmware installs
  bool FailAllocations;      // every AllocatePool fails
  EFI_STATUS Expected;
  unsigned Installed;  // the driver's interfaces on its new handle afterwards
};

void PrintTo(const StartupCase &Case, std::ostream *Out) { *Out << Case.Name; }

const StartupCase StartupCases[] = {
    {"NonePresent", 0, EFI_SUCCESS, false, EFI_SUCCESS, AllBits},
    {"ToTextPresent", ToTextBit, EFI_SUCCESS, false, EFI_SUCCESS, FromTextBit | UtilitiesBit},
    {"FromTextPresent", FromTextBit, EFI_SUCCESS, false, EFI_SUCCESS, ToTextBit | UtilitiesBit},
    {"UtilitiesPresent", UtilitiesBit, EFI_SUCCESS, false, EFI_SUCCESS, ToTextBit | FromTextBit},
    {"OnlyUtilitiesMissing", ToTextBit | FromTextBit, EFI_SUCCESS, false, EFI_SUCCESS, UtilitiesBit},
    {"AllPresent", AllBits, EFI_SUCCESS, false, EFI_ALREADY_STARTED, 0},
    {"InstallOutOfResources", 0, EFI_OUT_OF_RESOURCES, false, EFI_OUT_OF_RESOURCES, 0},
    {"InstallRefusedSomeMissing", UtilitiesBit, EFI_INVALID_PARAMETER, false, EFI_INVALID_PARAMETER, 0},
    // The interfaces are in the image's data: start-up needs no pool at all.
    {"AllocationsFailing", 0, EFI_SUCCESS, true, EFI_SUCCESS, AllBits},
};

// ---- A firmware whose InstallMultipleProtocolInterfaces refuses, recording what it was given.

struct RefusingFirmware {
  EFI_SYSTEM_TABLE System;
  // System.BootServices points at this member, so the record has to stay where it is once
  // FirmwareFor has wired it.
  EFI_BOOT_SERVICES Boot;
  EFI_STATUS Status;
  unsigned Calls;
  bool NewHandle;
  // The GUIDs are copied by value; the interface pointers are kept as passed, for InDriver to
  // judge.
  std::vector<std::pair<EFI_GUID, void *>> Given;
};

// The install service has no context argument, so RefusingInstall can reach its record only
// through a static like this one.
RefusingFirmware &Refusing() {
  static RefusingFirmware Firmware;
  return Firmware;
}

EFI_STATUS EFIAPI RefusingInstall(EFI_HANDLE *Handle, ...) {
  RefusingFirmware &F = Refusing();
  ++F.Calls;
  // A pointer to a NULL handle is how a caller asks for a new handle. Nothing is written back, as
  // a refused install creates none.
  F.NewHandle = Handle != nullptr && *Handle == nullptr;
  // EFIAPI functions take their arguments by the Microsoft x64 convention, so the list needs the
  // matching ms_va built-ins; the plain va_list of a System V host would look for them in the
  // wrong places.
  __builtin_ms_va_list Arguments;
  __builtin_ms_va_start(Arguments, Handle);
  // The arguments are GUID and interface pairs ended by a NULL GUID. The condition takes the GUID
  // and the body its interface, so each pass must consume exactly two.
  for (EFI_GUID *Guid; (Guid = __builtin_va_arg(Arguments, EFI_GUID *)) != nullptr;)
    F.Given.emplace_back(*Guid, __builtin_va_arg(Arguments, void *));
  __builtin_ms_va_end(Arguments);
  return F.Status;
}

EFI_SYSTEM_TABLE *FirmwareFor(const StartupCase &Case) {
  if (Case.InstallStatus == EFI_SUCCESS) return host::SystemTable();
  RefusingFirmware &F = Refusing();
  // The record is static and outlives a case, so the counter and the list are emptied before the
  // next one.
  F = RefusingFirmware{};
  F.System = *host::SystemTable();
  // Only the install slot is replaced below. The copied look-up slots are still the host's, so
  // they see the same protocol database and go into the same call list.
  F.Boot = *host::BootServices();
  F.System.BootServices = &F.Boot;
  F.Boot.InstallMultipleProtocolInterfaces = RefusingInstall;
  F.Status = Case.InstallStatus;
  return &F.System;
}

bool SameGuid(const EFI_GUID &A, const EFI_GUID &B) { return std::memcmp(&A, &B, sizeof A) == 0; }

struct Protocol {
  unsigned Bit;
  EFI_GUID *Guid;
};
const Protocol Protocols[] = {{ToTextBit, &ToTextGuid}, {FromTextBit, &FromTextGuid}, {UtilitiesBit, &UtilitiesGuid}};

// A stand-in the platform already has: a distinct address per protocol.
void *PlatformInterface(unsigned Bit) { return reinterpret_cast<void *>(uintptr_t{0x5000} + Bit); }

// Runs every start-up case against every build; Entry is the only thing the test body needs from
// the choice of build.
class StartupTest : public FirmwareTest, public ::testing::WithParamInterface<std::tuple<ServicesBuild, StartupCase>> {
 protected:
  void SetUp() override {
    FirmwareTest::SetUp();
#ifdef PCIHOOK_SERVICES_IMAGE_PATH
    if (std::get<0>(GetParam()) == ServicesBuild::Image) {
      // A fresh image each time: nothing of an earlier start-up stays in its data.
      const host::ImageError Error = host::LoadImageFile(PCIHOOK_SERVICES_IMAGE_PATH, Image);
      ASSERT_FALSE(Error) << host::Describe(Error);
      Entry = Image.Entry;
      return;
    }
#endif
    Entry = DevicePathServicesEntry;
  }
  void TearDown() override {
    FirmwareTest::TearDown();  // empties the protocol database before the image goes away
    host::UnloadImage(Image);
  }
  // For the image an address range decides. The host build's interfaces are ordinary objects of
  // the test program, so they are compared one by one.
  bool InDriver(const void *Address) const {
    if (std::get<0>(GetParam()) == ServicesBuild::Image) return host::InImage(Image, Address);
    return Address == &DevicePathToTextInterface || Address == &DevicePathFromTextInterface ||
           Address == &DevicePathUtilitiesInterface;
  }
  host::LoadedImage Image;
  EFI_IMAGE_ENTRY_POINT Entry = nullptr;
};

TEST_P(StartupTest, InstallsWhatThePlatformLacks) {
  const StartupCase &Case = std::get<1>(GetParam());
  // NULL at first, so the first install creates the platform's handle and later ones join it. All
  // platform entries can then be skipped by this one handle.
  EFI_HANDLE PlatformHandle = nullptr;
  for (const Protocol &P : Protocols) {
    if ((Case.Present & P.Bit) == 0) continue;
    ASSERT_EQ(host::BootServices()->InstallMultipleProtocolInterfaces(&PlatformHandle, P.Guid, PlatformInterface(P.Bit),
                                                                      nullptr),
              EFI_SUCCESS);
  }
  // Drops the platform's own installs from the record; otherwise AllPresent would show three
  // install calls the driver never made.
  host::ClearCalls();
  if (Case.FailAllocations) host::FailAllocation(1);

  EXPECT_EQ(Entry(reinterpret_cast<EFI_HANDLE>(0x1000), FirmwareFor(Case)), Case.Expected);
  host::FailAllocation(0);

  // Three look-ups, then one install call unless nothing is missing.
  std::vector<std::string> Expected(3, "LocateProtocol");
  // A refused install goes to RefusingInstall and not to the host's recorder, so
  // InstallOutOfResources expects the three look-ups alone, while NonePresent expects four names.
  if (Case.Present != AllBits && Case.InstallStatus == EFI_SUCCESS)
    Expected.push_back("InstallMultipleProtocolInterfaces");
  // This has to come before the look-ups further down, which the test makes through the same boot
  // services.
  EXPECT_EQ(host::CallNames(), Expected);

  unsigned Installed = 0;
  EFI_HANDLE DriverHandle = nullptr;
  // Within this loop Entry is a database record and hides the fixture's entry point of the same
  // name.
  for (const host::InstalledProtocol &Entry : host::Protocols()) {
    if (Entry.Handle == PlatformHandle) continue;
    for (const Protocol &P : Protocols)
      if (SameGuid(Entry.Protocol, *P.Guid)) {
        Installed |= P.Bit;
        EXPECT_TRUE(InDriver(Entry.Interface)) << "the interface lies in the driver's data";
      }
    // Each record is compared with the one before it, so a second handle among the driver's
    // protocols fails here.
    EXPECT_TRUE(DriverHandle == nullptr || DriverHandle == Entry.Handle) << "one handle for all";
    DriverHandle = Entry.Handle;
  }
  EXPECT_EQ(Installed, Case.Installed);
  EXPECT_NE(DriverHandle, reinterpret_cast<EFI_HANDLE>(0x1000)) << "a new handle, not the image's";
  // The platform's own interfaces stay what LocateProtocol finds.
  for (const Protocol &P : Protocols)
    if ((Case.Present & P.Bit) != 0) {
      VOID *Found = nullptr;
      EXPECT_EQ(host::BootServices()->LocateProtocol(P.Guid, nullptr, &Found), EFI_SUCCESS);
      EXPECT_EQ(Found, PlatformInterface(P.Bit));
    }

  if (Case.InstallStatus != EFI_SUCCESS) {
    // The refused call was the one the driver would have made: a new handle and exactly the missing ones.
    const RefusingFirmware &F = Refusing();
    EXPECT_EQ(F.Calls, 1u);
    EXPECT_TRUE(F.NewHandle);
    unsigned Given = 0;
    for (const auto &Pair : F.Given)
      for (const Protocol &P : Protocols)
        if (SameGuid(Pair.first, *P.Guid)) {
          Given |= P.Bit;
          EXPECT_TRUE(InDriver(Pair.second));
        }
    // With UtilitiesBit present, 7 & ~4 leaves 3: the two text protocols.
    EXPECT_EQ(Given, AllBits & ~Case.Present);
    // The bits alone would hide a GUID passed twice or one that is not among the three; the number
    // of pairs shows both.
    EXPECT_EQ(F.Given.size(), static_cast<size_t>(__builtin_popcount(Given)));
  }
}

// The names read like Host_NonePresent, so a single row can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, StartupTest,
                         ::testing::Combine(PCIHOOK_SERVICES_BUILDS, ::testing::ValuesIn(StartupCases)),
                         [](const auto &Info) {
                           return NameOf(std::get<0>(Info.param)) + "_" + std::get<1>(Info.param).Name;
                         });

TEST(ServicesImageSlots, EverySlotIsCodeOfTheImage) {
#ifdef PCIHOOK_SERVICES_IMAGE_PATH
  const ServiceInterfaces &Found = InterfacesOf(ServicesBuild::Image);
  ASSERT_NE(Found.Utilities, nullptr);
  // Each interface is a plain struct of function pointers and is read here as an array of them.
  // The order must match Counts, and the addresses belong to the shared ServicesImage(), not to a
  // copy loaded by StartupTest.
  const void *const *Slots[] = {reinterpret_cast<const void *const *>(Found.ToText),
                                reinterpret_cast<const void *const *>(Found.FromText),
                                reinterpret_cast<const void *const *>(Found.Utilities)};
  const size_t Counts[] = {2, 2, 8};
  for (size_t i = 0; i < 3; ++i)
    for (size_t Slot = 0; Slot < Counts[i]; ++Slot) EXPECT_TRUE(host::InImage(ServicesImage(), Slots[i][Slot])) << i;
#else
  GTEST_SKIP() << "no image built";
#endif
}

#ifdef PCIHOOK_SERVICES_IMAGE_PATH
TEST(ServicesImageFile, IsABootServiceDriverWithRelocationsAndNoImportsOrExports) {
  std::ifstream In(PCIHOOK_SERVICES_IMAGE_PATH, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // A file that cannot be opened gives an empty vector and stops here, before any header is read.
  ASSERT_GT(File.size(), 0x200u);
  // The DOS header holds the PE header's offset at 0x3C. Four signature bytes and a 20-byte COFF
  // header precede the optional header.
  const uint32_t Pe = bytes::ReadLe<uint32_t>(File.data() + 0x3C);
  const uint8_t *Coff = File.data() + Pe + 4;
  const uint8_t *Optional = Coff + 20;
  EXPECT_EQ(bytes::ReadLe<uint16_t>(Coff), 0x8664);
  EXPECT_EQ(bytes::ReadLe<uint16_t>(Optional), 0x20B);
  EXPECT_EQ(bytes::ReadLe<uint16_t>(Optional + 68), 11);
  // In PE32+ the data directories start at offset 112, 8 bytes each, address first and size
  // second. The + 4 picks the size: for index 5 that is 112 + 40 + 4 = 156.
  auto Directory = [&](unsigned Index) { return bytes::ReadLe<uint32_t>(Optional + 112 + 8 * Index + 4); };
  EXPECT_EQ(Directory(0), 0u) << "no exports: callers find the protocols by GUID";
  EXPECT_EQ(Directory(1), 0u) << "no imports";
  EXPECT_NE(Directory(5), 0u) << "base relocations";
}
#endif

}  // namespace
