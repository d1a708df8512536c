#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

// An ordered list of unique items with a cursor on one of them.
template <typename T>
class TSimpleRepeator {
 public:
  int Count() const { return static_cast<int>(FList.size()); }
  int PosByIdx() const { return FPosByIdx; }
  const std::vector<T>& Items() const { return FList; }

  // Replaces the list by AItems in order (no duplicate test) and puts the cursor on the first.
  void Init(std::initializer_list<T> AItems) {
    FList.assign(AItems.begin(), AItems.end());
    FPosByIdx = 0;
  }

  // Appends a new item and returns its index; an item already present changes nothing and
  // gives Count - 1, not its own index.
  int Add(const T& AItem) {
    if (!Exists(AItem)) FList.push_back(AItem);
    return Count() - 1;
  }

  // Removes the item and returns its former index (-1 when absent); the cursor stays where it is.
  int Remove(const T& AItem) {
    const int index = IndexOf(AItem);
    if (index >= 0) FList.erase(FList.begin() + index);
    return index;
  }

  bool Exists(const T& AItem) const { return IndexOf(AItem) >= 0; }

  // The item under the cursor.
  const T& Current() const { return FList.at(static_cast<std::size_t>(FPosByIdx)); }
  const T& GetPosBy() const { return Current(); }

  // Moves the cursor onto the item when it is in the list; otherwise leaves it.
  void SetPosBy(const T& AItem) {
    const int index = IndexOf(AItem);
    if (index >= 0) FPosByIdx = index;
  }

  // Moves the cursor to AIndex when it is below Count; otherwise leaves it.
  void SetPosByIdx(int AIndex) {
    if (AIndex < Count()) FPosByIdx = AIndex;
  }

  bool TryPosBy(const T& AItem) {
    const bool exists = Exists(AItem);
    if (exists) SetPosBy(AItem);
    return exists;
  }

  // Steps the cursor on (never past the last item) and returns the item under it.
  const T& Next() {
    if (FPosByIdx < Count() - 1) ++FPosByIdx;
    return Current();
  }

  // The cursor stands on the last item.
  bool Eof() const { return Count() == FPosByIdx + 1; }

 private:
  int IndexOf(const T& AItem) const {
    const auto it = std::find(FList.begin(), FList.end(), AItem);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
  }

  int FPosByIdx = 0;
  std::vector<T> FList;
};
