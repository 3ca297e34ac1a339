#include <gtest/gtest.h>

#include <QApplication>

// The tests run on the offscreen platform unless told otherwise; the test
// discovery at build time runs this binary without the tests' environment.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
