/*
 * Checks the host firmware itself: pool accounting, the call log, forced allocation failures, the
 * variable store and the protocol database. Tests call through the boot or runtime services table
 * and compare the returned status with what the host:: helpers report. That bookkeeping is shared
 * state, so a test that makes a bad free on purpose ends with host::Reset().
 */
#include <cstring>

#include "FirmwareTest.h"
#include "Guids.h"

namespace {

constexpr EFI_GUID kVendor = SETUP_VARIABLE_GUID;
constexpr EFI_GUID kProtocol = PCI_DEVICE_HOOK_PROTOCOL_GUID;

class HostFirmwareTests : public FirmwareTest {};

TEST_F(HostFirmwareTests, PoolTracksBlocksAndDetectsBadFrees) {
  EFI_BOOT_SERVICES *Bs = host::BootServices();
  void *A = nullptr;
  void *B = nullptr;
  ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 10, &A), EFI_SUCCESS);
  // A request for zero bytes still succeeds and counts as a block of its own, hence two live
  // blocks but only 10 live bytes.
  ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 0, &B), EFI_SUCCESS);
  EXPECT_NE(A, B);
  EXPECT_EQ(host::Pool().LiveBlocks, 2u);
  EXPECT_EQ(host::Pool().LiveBytes, 10u);
  EXPECT_EQ(host::BlockSize(A), 10u);

  EXPECT_EQ(Bs->FreePool(A), EFI_SUCCESS);
  EXPECT_EQ(Bs->FreePool(B), EFI_SUCCESS);
  // The address of a local variable never came from the pool, so the free is refused, counted as
  // foreign, and leaves LiveBlocks alone.
  int NotPool = 0;
  EXPECT_EQ(Bs->FreePool(&NotPool), EFI_INVALID_PARAMETER);
  EXPECT_EQ(host::Pool().ForeignFrees, 1u);
  EXPECT_EQ(host::Pool().LiveBlocks, 0u);
  host::Reset();  // the foreign free above was on purpose
}

TEST_F(HostFirmwareTests, TellsDoubleFreesFromForeignOnesAmongManyBlocks) {
  EFI_BOOT_SERVICES *Bs = host::BootServices();
  std::vector<void *> Blocks(3000);
  for (void *&Block : Blocks) ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 24, &Block), EFI_SUCCESS);
  // Frees the even indices, which leaves the 1500 odd ones live; their sizes must still be found
  // with the freed blocks in between.
  for (size_t i = 0; i < Blocks.size(); i += 2) ASSERT_EQ(Bs->FreePool(Blocks[i]), EFI_SUCCESS);
  EXPECT_EQ(host::Pool().LiveBlocks, 1500u);
  for (size_t i = 1; i < Blocks.size(); i += 2) EXPECT_EQ(host::BlockSize(Blocks[i]), 24u);
  // Blocks[0] went in the loop above. The pool has to remember released addresses to count this as
  // a double free and not a foreign one.
  EXPECT_EQ(Bs->FreePool(Blocks[0]), EFI_INVALID_PARAMETER);
  EXPECT_EQ(host::Pool().DoubleFrees, 1u);
  EXPECT_EQ(host::Pool().ForeignFrees, 0u);
  for (size_t i = 1; i < Blocks.size(); i += 2) ASSERT_EQ(Bs->FreePool(Blocks[i]), EFI_SUCCESS);
  EXPECT_EQ(host::Pool().LiveBlocks, 0u);
  host::Reset();  // the double free above was on purpose
}

TEST_F(HostFirmwareTests, LogsCallsOnlyWhileRecording) {
  EFI_BOOT_SERVICES *Bs = host::BootServices();
  void *Block = nullptr;
  // The block is allocated with the log off and freed with it on, so only the free may appear; the
  // allocation is still served.
  host::RecordCalls(false);
  ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Block), EFI_SUCCESS);
  host::RecordCalls(true);
  Bs->FreePool(Block);
  EXPECT_EQ(host::CallNames(), std::vector<std::string>{"FreePool"});
}

TEST_F(HostFirmwareTests, FailsTheNthAllocation) {
  EFI_BOOT_SERVICES *Bs = host::BootServices();
  void *Blocks[3] = {};
  // The count starts at 1 and the failure happens once: with 2, the first request succeeds, the
  // second fails and the third succeeds again.
  host::FailAllocation(2);
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Blocks[0]), EFI_SUCCESS);
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Blocks[1]), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Blocks[1], nullptr);
  EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, 8, &Blocks[2]), EFI_SUCCESS);
  for (void *Block : Blocks)
    if (Block != nullptr) Bs->FreePool(Block);
}

TEST_F(HostFirmwareTests, GetVariableFollowsTheSizeRules) {
  EFI_GUID Vendor = kVendor;
  CHAR16 Name[] = u"Setup";
  host::SetVariable(u"Setup", kVendor, 7, {1, 2, 3});
  // The 0xEE filler shows which bytes are written: none when the buffer is too small, and only the
  // first three on success.
  UINT8 Data[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  UINT32 Attributes = 0;

  UINTN Size = 2;
  EXPECT_EQ(host::RuntimeServices()->GetVariable(Name, &Vendor, &Attributes, &Size, Data), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Size, 3u);
  EXPECT_EQ(Data[0], 0xEE);

  // Size is both input and output, so it must be set again: the call above replaced the capacity 2
  // with the needed 3.
  Size = sizeof Data;
  EXPECT_EQ(host::RuntimeServices()->GetVariable(Name, &Vendor, &Attributes, &Size, Data), EFI_SUCCESS);
  EXPECT_EQ(Size, 3u);
  EXPECT_EQ(Attributes, 7u);
  EXPECT_EQ(Data[2], 3);
  EXPECT_EQ(Data[3], 0xEE);

  CHAR16 Other[] = u"Other";
  EXPECT_EQ(host::RuntimeServices()->GetVariable(Other, &Vendor, nullptr, &Size, Data), EFI_NOT_FOUND);
}

TEST_F(HostFirmwareTests, InstallsOnNewHandlesAndRefusesDuplicates) {
  EFI_BOOT_SERVICES *Bs = host::BootServices();
  EFI_GUID Protocol = kProtocol;
  EFI_GUID Second = kVendor;
  int InterfaceA = 0;
  int InterfaceB = 0;

  // A null handle asks for a new one; the second install passes the handle that the first
  // returned.
  EFI_HANDLE Handle = nullptr;
  ASSERT_EQ(Bs->InstallMultipleProtocolInterfaces(&Handle, &Protocol, &InterfaceA, nullptr), EFI_SUCCESS);
  EXPECT_NE(Handle, nullptr);
  // A protocol the handle has already installs nothing, not even the new one beside it.
  EXPECT_EQ(Bs->InstallMultipleProtocolInterfaces(&Handle, &Second, &InterfaceB, &Protocol, &InterfaceB, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(host::Protocols().size(), 1u);

  void *Found = nullptr;
  EXPECT_EQ(Bs->LocateProtocol(&Protocol, nullptr, &Found), EFI_SUCCESS);
  EXPECT_EQ(Found, &InterfaceA);
  EXPECT_EQ(Bs->LocateProtocol(&Second, nullptr, &Found), EFI_NOT_FOUND);

  // Refused and unsuccessful calls are logged too, in call order.
  EXPECT_EQ(host::CallNames(),
            (std::vector<std::string>{"InstallMultipleProtocolInterfaces", "InstallMultipleProtocolInterfaces",
                                      "LocateProtocol", "LocateProtocol"}));
}

}  // namespace
