// What the compiler may emit calls to in the freestanding images and the browser module. The host build uses
// its C library instead, so this file is compiled into those alone. -ffreestanding keeps the compiler from
// turning these loops back into calls to themselves.
#include "Base.h"

extern "C" {

void *memcpy(void *Destination, const void *Source, size_t Count) {
  auto *To = static_cast<UINT8 *>(Destination);
  const auto *From = static_cast<const UINT8 *>(Source);
  while (Count-- != 0) *To++ = *From++;
  return Destination;
}

void *memmove(void *Destination, const void *Source, size_t Count) {
  auto *To = static_cast<UINT8 *>(Destination);
  const auto *From = static_cast<const UINT8 *>(Source);
  if (To < From) {
    while (Count-- != 0) *To++ = *From++;
  } else {
    while (Count-- != 0) To[Count] = From[Count];
  }
  return Destination;
}

void *memset(void *Buffer, int Value, size_t Count) {
  auto *To = static_cast<UINT8 *>(Buffer);
  while (Count-- != 0) *To++ = static_cast<UINT8>(Value);
  return Buffer;
}

int memcmp(const void *Left, const void *Right, size_t Count) {
  const auto *A = static_cast<const UINT8 *>(Left);
  const auto *B = static_cast<const UINT8 *>(Right);
  for (; Count != 0; --Count, ++A, ++B)
    if (*A != *B) return *A < *B ? -1 : 1;
  return 0;
}
}
