// Little- and big-endian field access at any address, for packed node layouts. C++ only: the library's
// internals use it; the public headers stay C.
#ifndef PCIHOOK_BYTE_ACCESS_H
#define PCIHOOK_BYTE_ACCESS_H

#include "Base.h"

namespace bytes {

// Every target (x86-64 host and image, wasm32) is little-endian, so outside constant evaluation a
// little-endian field is one unaligned load or store; the compilers do not always merge the byte loop.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool NativeLittleEndian = true;
#else
constexpr bool NativeLittleEndian = false;
#endif

template <typename T>
constexpr T ReadLe(const void *Source) {
  if (NativeLittleEndian && !__builtin_is_constant_evaluated()) {
    T Value;
    __builtin_memcpy(&Value, Source, sizeof(T));
    return Value;
  }
  const UINT8 *p = static_cast<const UINT8 *>(Source);
  T Value = 0;
  for (unsigned i = sizeof(T); i-- > 0;) Value = static_cast<T>((Value << 8) | p[i]);
  return Value;
}

template <typename T>
constexpr void WriteLe(void *Destination, T Value) {
  if (NativeLittleEndian && !__builtin_is_constant_evaluated()) {
    __builtin_memcpy(Destination, &Value, sizeof(T));
    return;
  }
  UINT8 *p = static_cast<UINT8 *>(Destination);
  for (unsigned i = 0; i < sizeof(T); ++i) p[i] = static_cast<UINT8>(static_cast<UINT64>(Value) >> (8 * i));
}

template <typename T>
constexpr T ReadBe(const void *Source) {
  const UINT8 *p = static_cast<const UINT8 *>(Source);
  T Value = 0;
  for (unsigned i = 0; i < sizeof(T); ++i) Value = static_cast<T>((Value << 8) | p[i]);
  return Value;
}

template <typename T>
constexpr void WriteBe(void *Destination, T Value) {
  UINT8 *p = static_cast<UINT8 *>(Destination);
  for (unsigned i = 0; i < sizeof(T); ++i)
    p[sizeof(T) - 1 - i] = static_cast<UINT8>(static_cast<UINT64>(Value) >> (8 * i));
}

}  // namespace bytes

#endif
