#include <gtest/gtest.h>

#include <QApplication>

#include "windows/tests/gui_test_support.h"

namespace {

// An answer one test left waiting must not answer the next test's boxes.
class DropPendingAnswers : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { tellora::testing::CancelPendingAnswers(); }
};

}  // namespace

// The tests run on the offscreen platform unless told otherwise; the test
// discovery at build time runs this binary without the tests' environment.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new DropPendingAnswers);
  return RUN_ALL_TESTS();
}
