#include <gtest/gtest.h>

#include "view/framework/Application.h"

// The view tests run with the program's application object and never need a display: without a
// platform named in the environment they draw offscreen (also when CTest only lists them).
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
