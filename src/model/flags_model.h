// The stored bit set of walls and rooms.
#pragma once

#include "engine/base/json_record.h"

namespace quill {

// Bits of FlagsModel. Rooms use only IsSelected.
enum class BaseFlags : int {
  Unknow = 0,
  IsSelected = 1,
  IsHidden = 2,
  IsGestureEnable = 4,
  IsPanEnable = 8,
  IsBkPtEditing = 16,
  IsMerging = 32,
};

// A value: copied on assignment. Stored as {"_flags": int}; the bits are stored as they stand,
// editor states included.
struct FlagsModel {
  FlagsModel() = default;
  explicit FlagsModel(int bits) : bits_(bits) {}

  int flags() const { return bits_; }
  void setFlags(int bits) { bits_ = bits; }
  // True when every bit of `flagBit` is set.
  bool HasFlag(BaseFlags flagBit) const {
    const int b = static_cast<int>(flagBit);
    return (bits_ & b) == b;
  }
  // Sets the bits of `flagBit` when value is true, clears them otherwise.
  void SetFlag(bool value, BaseFlags flagBit) {
    const int b = static_cast<int>(flagBit);
    bits_ = value ? (bits_ | b) : (bits_ & ~b);
  }

  friend bool operator==(FlagsModel a, FlagsModel b) { return a.bits_ == b.bits_; }

  QUILL_RECORD_KEYS(("_flags", bits_))

 private:
  int bits_ = 0;
};

}  // namespace quill
