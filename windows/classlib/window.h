#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "windows/classlib/resource_types.h"

class QWidget;

namespace tellora::classlib {

class TCommandEnabler;

// What a response table entry answers: a menu command, the command enabling
// of a menu item, an edit box's change, a list box's selection change, or
// the request to close.
enum class Msg { Command, CommandEnable, EditChange, ListSelChange, Close };

// One entry of a response table: a message and an id mapped to a handler
// member of T. Command enabling handlers take the enabler.
template <class T>
struct ResponseEntry {
  constexpr ResponseEntry(Msg message, int id, void (T::*handler)())
      : Message(message), Id(id), Handler(handler) {}
  constexpr ResponseEntry(Msg message, int id, void (T::*enabler)(TCommandEnabler&))
      : Message(message), Id(id), Enabler(enabler) {}

  Msg Message;
  int Id;
  void (T::*Handler)() = nullptr;
  void (T::*Enabler)(TCommandEnabler&) = nullptr;
};

// The base of every window and control. A window owns the child objects
// created with it as their parent, answers messages through its response
// tables, and stands for one window of the screen once it is created.
class TWindow {
 public:
  explicit TWindow(TWindow* parent, int id = NoId);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // GetId() is the control or resource id, NoId for none.
  int GetId() const { return id_; }

  // Respond() runs the handler of the first entry for the message and id,
  // the most derived class's table first; false when no table has one.
  bool Respond(Msg message, int id);
  // RespondEnable() lets the first command enabling entry for id set up
  // the enabler; false when there is none.
  bool RespondEnable(int id, TCommandEnabler& enabler);
  // HasCommand() tells whether a table has a command entry for id.
  bool HasCommand(int id) const;

  // MessageBox() shows a message box owned by this window and gives the
  // answer (IDOK, IDCANCEL, IDRETRY, IDYES, IDNO, IDKEEPBOTH or IDREPLACE).
  int MessageBox(const char* text, const char* caption, unsigned flags = MB_OK);

  // EnableWindow() lets the window take input or not.
  void EnableWindow(bool enable);

  // Widget() is the screen window, or nullptr before it is created; for the
  // class library and its tests.
  QWidget* Widget() const { return widget_; }
  // Children() are the objects created with this window as their parent.
  const std::vector<TWindow*>& Children() const { return children_; }

 protected:
  // SetResponseTable() adds a class's table; call it in that class's
  // constructor so that it comes before the tables of its bases.
  template <class T, std::size_t N>
  void SetResponseTable(T* self, const ResponseEntry<T> (&table)[N]) {
    std::vector<Response> responses;
    for (const ResponseEntry<T>& entry : table) {
      Response response{entry.Message, entry.Id, {}, {}};
      if (entry.Handler) response.Handler = [self, h = entry.Handler] { (self->*h)(); };
      if (entry.Enabler)
        response.Enabler = [self, e = entry.Enabler](TCommandEnabler& ce) { (self->*e)(ce); };
      responses.push_back(std::move(response));
    }
    tables_.insert(tables_.begin(), std::move(responses));
  }

  // SetWidget() ties the object to its screen window; an owned window is
  // deleted with the object.
  void SetWidget(QWidget* widget, bool owned);
  friend class TDialog;

 private:
  struct Response {
    Msg Message;
    int Id;
    std::function<void()> Handler;
    std::function<void(TCommandEnabler&)> Enabler;
  };
  // FindResponse() is the first entry for the message and id, the most
  // derived class's table first; nullptr when there is none.
  const Response* FindResponse(Msg message, int id) const;

  TWindow* parent_;
  int id_;
  QWidget* widget_ = nullptr;
  bool owns_widget_ = false;
  std::vector<TWindow*> children_;
  std::vector<std::vector<Response>> tables_;
};

}  // namespace tellora::classlib
