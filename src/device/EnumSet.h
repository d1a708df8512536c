/*
 * Holds a set of enumeration values as one 32-bit mask, with bit n standing for ordinal n, so
 * union, difference and membership are single bitwise operations that can run at compile time.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

// A set of values of a small enumeration, one bit per ordinal, as the catalogue's families are.
template <typename E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> AValues) {
    for (const E value : AValues) FBits |= Bit(value);
  }

  constexpr bool Contains(E AValue) const { return (FBits & Bit(AValue)) != 0; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr TEnumSet operator|(TEnumSet AOther) const { return FromBits(FBits | AOther.FBits); }
  constexpr TEnumSet operator-(TEnumSet AOther) const { return FromBits(FBits & ~AOther.FBits); }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  // The ordinal must stay below 32 for the shift to fit the mask; TOvoModel's 25 values do.
  static constexpr std::uint32_t Bit(E AValue) {
    return std::uint32_t{1} << static_cast<int>(AValue);
  }
  static constexpr TEnumSet FromBits(std::uint32_t ABits) {
    TEnumSet result;
    result.FBits = ABits;
    return result;
  }

  std::uint32_t FBits = 0;
};
