/*
 * Edits the highlighted person's active field in place, one key a call. EditKey() draws the field,
 * waits with the cursor shown, then passes the key to ApplyToActiveField(), which picks the typing
 * and backspace rules of that field. Refused keys leave the text as it was, and the next call
 * draws the result.
 */
#include "textmode/program/field_editor.h"

#include "core/person.h"
#include "textmode/program/detail_fields.h"
#include "textmode/program/main_screen_layout.h"
#include "textmode/program/navigation.h"
#include "textmode/program/screen_conventions.h"
#include "textmode/screen/keys.h"

namespace tellora::textmode {

namespace {

void TypeMultiLine(std::string& text, int ch, const TextArea& area) {
  // Enter adds two bytes, so a text of 252 can grow to 254 and still keeps within the directory's
  // 255. Control characters other than Enter are not stored.
  if (text.size() >= MultiLineTypingLimit || !(ch == KeyEnter || ch >= ' ')) return;
  std::size_t before = text.size();
  text += static_cast<char>(ch);
  if (ch == KeyEnter) text += static_cast<char>(LineFeed);
  // The whole text is laid out again with the new character; cutting back to the old size takes
  // out both bytes of an Enter.
  if (!FitsArea(text, area)) text.resize(before);
}

// A line break goes as a whole.
void BackspaceMultiLine(std::string& text) {
  if (text.empty()) return;
  text.pop_back();
  // With "AB", CR, LF the first pop takes the LF and this one the CR, leaving "AB" rather than a
  // lone CR.
  if (!text.empty() && text.back() == static_cast<char>(CarriageReturn)) text.pop_back();
}

void BackspaceLine(std::string& text) {
  if (!text.empty()) text.pop_back();
}

void ApplyToActiveField(Person& person, ScreenField field, int ch) {
  switch (field) {
    case ScreenField::Address:
      TypeMultiLine(person.Address, ch, AddressPlace.Text);
      if (ch == KeyBackspace) BackspaceMultiLine(person.Address);
      break;
    case ScreenField::Phone:
      AcceptPhoneChar(person.Phone, ch);
      if (ch == KeyBackspace) BackspaceLine(person.Phone);
      break;
    case ScreenField::EMail:
      AcceptEMailChar(person.EMail, ch);
      if (ch == KeyBackspace) BackspaceLine(person.EMail);
      break;
    case ScreenField::Comments:
      TypeMultiLine(person.Comments, ch, CommentsPlace.Text);
      if (ch == KeyBackspace) BackspaceMultiLine(person.Comments);
      break;
    default: break;
  }
}

}  // namespace

void EditKey(Program& program) {
  ProgramState& state = program.State;
  TextScreen& screen = program.Screen;
  // With the directory emptied from a field there is nobody to edit: the
  // field shows nothing and takes no typing, but Tab and the extended
  // keys still work.
  bool havePerson = state.Selected >= 1;
  if (havePerson) {
    ShowField(program, state.ActiveField, state.Selected);
    screen.SetCursorVisible(true);
  }
  int ch = screen.ReadKey();
  screen.SetCursorVisible(false);
  // The field changes before the key is applied, which does no harm: no field stores a Tab.
  if (ch == KeyTab) NextField(state);
  if (havePerson) ApplyToActiveField(state.Directory[state.Selected], state.ActiveField, ch);
  // The command comes last because it may add or remove persons, and the reference to the edited
  // one is no longer in use by then.
  if (ch == 0) CommandKey(program, screen.ReadKey());
}

void AcceptPhoneChar(std::string& phone, int ch) {
  bool accepted = ch == ' ' || ch == '(' || ch == ')' || ch == '-' || (ch >= '0' && ch <= '9');
  if (accepted && phone.size() < PhoneCapacity) phone += static_cast<char>(ch);
}

void AcceptEMailChar(std::string& eMail, int ch) {
  int upper = UpperCaseAscii(ch);
  bool accepted = upper == '.' || upper == '@' || (upper >= 'A' && upper <= 'Z');
  if (accepted && eMail.size() < EMailCapacity) eMail += static_cast<char>(upper);
}

}  // namespace tellora::textmode
