/* A tool writer's program on the installed library: converts the ASCII path text of its argument to binary
   and back, prints the bytes as hex and the text it read back, and fails unless that text is the one given.
   With a malformed text it prints the library's message and column and exits with 1. */
#include <PciDeviceHook/DevicePathHost.h>
#include <stdio.h>
#include <string.h>

enum { TextLimit = 4096 };

int main(int Count, char **Values) {
  static CHAR16 Text[TextLimit];
  if (Count != 2 || strlen(Values[1]) >= TextLimit) {
    fprintf(stderr, "usage: convert TEXT\n");
    return 2;
  }
  for (size_t i = 0; Values[1][i] != '\0'; ++i) Text[i] = (unsigned char)Values[1][i];

  const DEVICE_PATH_TABLES *Tables = DevicePathHostInitialize(NULL);
  EFI_DEVICE_PATH_PROTOCOL *Path = NULL;
  UINTN Size = 0;
  DEVICE_PATH_RESULT Result = DevicePathFromText(Text, Tables, &Path, &Size);
  if (EFI_ERROR(Result.Status)) {
    printf("error: %s at column %llu\n", Result.Message, (unsigned long long)Result.Position + 1);
    return 1;
  }
  for (UINTN i = 0; i < Size; ++i) printf("%02x", ((const UINT8 *)Path)[i]);
  printf("\n");

  CHAR16 *Back = NULL;
  Result = DevicePathToText(Path, Size, FALSE, TRUE, Tables, &Back);
  DevicePathHostFree(Path);
  if (EFI_ERROR(Result.Status)) {
    printf("error: %s at byte %llu\n", Result.Message, (unsigned long long)Result.Position);
    return 1;
  }
  int Same = 1;
  for (size_t i = 0;; ++i) {
    if (Back[i] != Text[i]) Same = 0;
    if (Back[i] == 0 || Text[i] == 0) break;
    putchar(Back[i] < 0x80 ? (char)Back[i] : '?');
  }
  printf("\n");
  DevicePathHostFree(Back);
  printf("library %s\n", DevicePathLibraryVersion());
  return Same ? 0 : 3;
}
