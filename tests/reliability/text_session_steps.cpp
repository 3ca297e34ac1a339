/*
 * Adds a person by sending keys to a tmux session, and joins the rows left after exit into one
 * searchable string.
 */
#include "tests/reliability/text_session_steps.h"

#include <gtest/gtest.h>

#include "core/person.h"

namespace tellora::reliability {

void AddInText(const textmode::testing::TmuxSession& session, const std::string& firstNames,
               const std::string& surname) {
  session.SendKeys({"IC"});
  ASSERT_TRUE(session.WaitForText("ADD PERSON")) << session.ScreenText();
  session.SendText(firstNames);
  session.SendKeys({"Enter"});
  session.SendText(surname);
  session.SendKeys({"Enter"});
  // Ann and Alpha wait for "ALPHA, Ann"; a failed wait returns from this function only, and the
  // calling test runs on.
  ASSERT_TRUE(session.WaitForText(UpperCaseAscii(surname) + ", " + firstNames))
      << session.ScreenText();
}

std::string ScreenLeftBy(const textmode::testing::TmuxSession& session) {
  std::string screen;
  for (const std::string& row : session.ScreenAfterExit()) screen += row + "\n";
  return screen;
}

}  // namespace tellora::reliability
