/*
 * Checks TGenericClassList, a registry that owns at most one object per exact class, keyed by
 * class name. Get throws when that exact class is absent, and Add refuses a second object of a
 * class and a null one. Remove and the list's destructor delete what they hold, which the Freed
 * counter records.
 */
#include <gtest/gtest.h>

#include "foundation/GenericClassList.h"

namespace {

// Counts TvmMain destructor runs, including those of TvmDerived; SetUp resets it before each test.
int Freed = 0;

class TvmMain : public TObject {
 public:
  ~TvmMain() override { ++Freed; }
};

class TvmDerived : public TvmMain {};

class GenericClassListTest : public ::testing::Test {
 protected:
  void SetUp() override { Freed = 0; }
  TGenericClassList FList;
};

TEST_F(GenericClassListTest, GetFindsTheObjectRegisteredUnderItsOwnClass) {
  try {
    FList.Get<TvmMain>();
    FAIL() << "no error";
  } catch (const EGenricItemNotRegistered& e) {
    EXPECT_EQ(e.Message(), "Genric Item TvmMain not registered");
  }
  auto owned = std::make_unique<TvmMain>();
  TvmMain* vm = owned.get();
  FList.Add(std::move(owned));
  EXPECT_EQ(&FList.Get<TvmMain>(), vm);
  // The key is the bare class name.
  EXPECT_EQ(TGenericClassList::KeyOf<TvmMain>(), "TvmMain");
}

TEST_F(GenericClassListTest, SecondOfOneClassAndNilAreRefused) {
  auto owned = std::make_unique<TvmMain>();
  TvmMain* vm = owned.get();
  FList.Add(std::move(owned));
  try {
    FList.Add(std::make_unique<TvmMain>());
    FAIL() << "no error";
  } catch (const EGenericAlreadyRegistered& e) {
    EXPECT_EQ(e.Message(), "Genric Item already registered");
  }
  EXPECT_EQ(&FList.Get<TvmMain>(), vm);
  try {
    FList.Add(nullptr);
    FAIL() << "no error";
  } catch (const EArgumentNilException& e) {
    EXPECT_EQ(e.Message(), "Cannot add a nil instance");
  }
}

// A derived object is keyed under its own class name, so asking for its base finds nothing.
TEST_F(GenericClassListTest, BaseTypeDoesNotFindDerivedObject) {
  FList.Add(std::make_unique<TvmDerived>());
  EXPECT_THROW(FList.Get<TvmMain>(), EGenricItemNotRegistered);
  EXPECT_NO_THROW(FList.Get<TvmDerived>());
}

TEST_F(GenericClassListTest, RemoveAndDestructionFreeTheObjects) {
  {
    TGenericClassList list;
    list.Add(std::make_unique<TvmMain>());
    list.Remove<TvmMain>();
    EXPECT_EQ(Freed, 1);
    // Removing a class that is not held does nothing and deletes nothing.
    list.Remove<TvmMain>();
    EXPECT_EQ(Freed, 1);
    list.Add(std::make_unique<TvmMain>());
    list.Add(std::make_unique<TvmDerived>());
  }
  // One object removed, plus two deleted when the list went out of scope.
  EXPECT_EQ(Freed, 3);
}

}  // namespace
