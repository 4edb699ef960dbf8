/* A tool writer's program on the installed library: reads the ASCII path text of its argument strictly to
   binary and converts it back, prints the bytes as hex and the text it read back, and fails unless that text
   is the one given. With a malformed text it prints the library's message and column, and with a parameter
   the library would not take as typed, strict reading's column and message; both exit with 1. The conversion runs
   twice: on the library's malloc pool, then on a pool of the program's own that counts live blocks. It then
   walks the path node by node, printing each node's kind, and wraps it in a load option that it decodes
   again. */
#include <PciDeviceHook/DevicePathHost.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { TextLimit = 4096 };

static long LiveBlocks;

static EFI_STATUS EFIAPI CountingAllocatePool(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer) {
  (void)PoolType;
  *Buffer = malloc(Size == 0 ? 1 : Size);
  if (*Buffer == NULL) return EFI_OUT_OF_RESOURCES;
  ++LiveBlocks;
  return EFI_SUCCESS;
}

static EFI_STATUS EFIAPI CountingFreePool(VOID *Buffer) {
  free(Buffer);
  --LiveBlocks;
  return EFI_SUCCESS;
}

/* 0 when the text comes back as given, 1 on a conversion error, 3 on a different text. */
static int Convert(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables, int Print) {
  EFI_DEVICE_PATH_PROTOCOL *Path = NULL;
  UINTN Size = 0;
  STRICT_READING_PROBLEM Problem;
  DEVICE_PATH_RESULT Result = DevicePathFromTextStrict(Text, Tables, &Path, &Size, &Problem);
  if (Problem.Message != NULL) {
    if (Print) {
      printf("column %llu: ", (unsigned long long)Problem.Column + 1);
      for (const CHAR16 *c = Problem.Message; *c != 0; ++c) putchar(*c < 0x80 ? (char)*c : '?');
      printf("\n");
    }
    DevicePathHostFree(Problem.Message);
    return 1;
  }
  if (EFI_ERROR(Result.Status)) {
    if (Print) printf("error: %s at column %llu\n", Result.Message, (unsigned long long)Result.Position + 1);
    return 1;
  }
  for (UINTN i = 0; Print && i < Size; ++i) printf("%02x", ((const UINT8 *)Path)[i]);
  if (Print) printf("\n");

  CHAR16 *Back = NULL;
  Result = DevicePathToText(Path, Size, FALSE, TRUE, Tables, &Back);
  DevicePathHostFree(Path);
  if (EFI_ERROR(Result.Status)) {
    if (Print) printf("error: %s at byte %llu\n", Result.Message, (unsigned long long)Result.Position);
    return 1;
  }
  int Same = 1;
  for (size_t i = 0;; ++i) {
    if (Back[i] != Text[i]) Same = 0;
    if (Back[i] == 0 || Text[i] == 0) break;
    if (Print) putchar(Back[i] < 0x80 ? (char)Back[i] : '?');
  }
  if (Print) printf("\n");
  DevicePathHostFree(Back);
  return Same ? 0 : 3;
}

static BOOLEAN PrintKind(VOID *Context, const DEVICE_PATH_NODE_RECORD *Record) {
  int *Nodes = (int *)Context;
  if (Record->Mark == NODE_RECORD_NODE) printf("%s%s", (*Nodes)++ ? ", " : "walk: ", Record->KindName);
  return TRUE;
}

/* The walk and a load option holding Path; 0 when both agree with the path. */
static int Explore(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN Size, const DEVICE_PATH_TABLES *Tables) {
  int Nodes = 0;
  DEVICE_PATH_RESULT Result = WalkDevicePath(Path, Size, FALSE, TRUE, Tables, PrintKind, &Nodes);
  printf("\n");
  if (EFI_ERROR(Result.Status)) return 1;
  UINT8 *Option = NULL;
  UINTN OptionSize = 0;
  Result = EncodeLoadOption(LOAD_OPTION_ACTIVE, u"Disk", (const UINT8 *)Path, Size, NULL, 0, FALSE, Tables, &Option,
                            &OptionSize);
  if (EFI_ERROR(Result.Status)) return 1;
  LOAD_OPTION_LAYOUT Layout;
  Result = DecodeLoadOption(Option, OptionSize, FALSE, &Layout);
  printf("load option: %llu bytes, %llu path, description of %llu, active %d\n", (unsigned long long)OptionSize,
         (unsigned long long)Layout.PathCount, (unsigned long long)Layout.DescriptionLength,
         (Layout.Attributes & LOAD_OPTION_ACTIVE) != 0);
  const int Same = !EFI_ERROR(Result.Status) && Layout.FilePathListLength == Size &&
                   memcmp(Option + Layout.FilePathListOffset, Path, Size) == 0;
  DevicePathHostFree(Option);
  return Same ? 0 : 1;
}

int main(int Count, char **Values) {
  static CHAR16 Text[TextLimit];
  if (Count != 2 || strlen(Values[1]) >= TextLimit) {
    fprintf(stderr, "usage: convert TEXT\n");
    return 2;
  }
  for (size_t i = 0; Values[1][i] != '\0'; ++i) Text[i] = (unsigned char)Values[1][i];

  int Status = Convert(Text, DevicePathHostInitialize(NULL), 1);
  printf("library %s\n", DevicePathLibraryVersion());

  static EFI_BOOT_SERVICES Counting;
  Counting.AllocatePool = CountingAllocatePool;
  Counting.FreePool = CountingFreePool;
  const DEVICE_PATH_TABLES *Tables = DevicePathHostInitialize(&Counting);
  if (Convert(Text, Tables, 0) != Status) return 4;
  if (Status == 0) {
    EFI_DEVICE_PATH_PROTOCOL *Path = NULL;
    UINTN Size = 0;
    if (EFI_ERROR(DevicePathFromText(Text, Tables, &Path, &Size).Status)) return 1;
    if (Explore(Path, Size, Tables) != 0) Status = 6;
    DevicePathHostFree(Path);
  }
  if (LiveBlocks != 0) {
    printf("%ld blocks left on the program's pool\n", LiveBlocks);
    return 5;
  }
  return Status;
}
