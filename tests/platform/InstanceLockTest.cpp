/*
 * Checks the single-instance lock on a file path: one holder at a time, a holder asking again
 * keeps the lock, and destroying the holder frees it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "platform/InstanceLock.h"

namespace {

TEST(InstanceLockTest, OneHolderAtATimeUntilItGoes) {
  QTemporaryDir folder;
  const QString path = folder.filePath("TarvelKivra1.3");
  auto first = std::make_unique<TInstanceLock>(path);
  TInstanceLock second(path);

  EXPECT_TRUE(first->TryAcquire());
  EXPECT_TRUE(first->TryAcquire());
  EXPECT_FALSE(second.TryAcquire());
  first.reset();
  EXPECT_TRUE(second.TryAcquire());
}

// There is no lock without a folder for the file, or when the path is a link, and the link's
// target is never created.
TEST(InstanceLockTest, NoLockWhereTheFileCannotBeMadeOrIsALink) {
  QTemporaryDir folder;
  TInstanceLock missingFolder(folder.filePath("missing/TarvelKivra1.3"));
  EXPECT_FALSE(missingFolder.TryAcquire());

  const QString target = folder.filePath("target");
  ASSERT_TRUE(QFile::link(target, folder.filePath("link")));
  TInstanceLock link(folder.filePath("link"));
  EXPECT_FALSE(link.TryAcquire());
  EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
