#include <gtest/gtest.h>

#include <QCoreApplication>

// Every test program runs with an application object, so Qt timers, sockets and queued calls work.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
