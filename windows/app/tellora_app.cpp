/*
 * Carries the directory from its file to the window and back: the constructor loads and sorts it,
 * the main dialog edits it in place, and Shutdown() saves it and remembers the exit code. A failed
 * save enters a loop that asks whether to retry, replace or give up; giving up turns to a rescue
 * file, and only after that can the result be 1. Once the session is ending no question is asked,
 * so the loop goes from a failed save to the rescue and out.
 */
#include "windows/app/tellora_app.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/printable_text.h"
#include "core/sort_order.h"
#include "windows/app/main_dialog.h"
#include "windows/classlib/frame_window.h"
#include "windows/classlib/message_box.h"
#include "windows/resources/icon.h"
#include "windows/resources/menu.h"

namespace tellora {

using namespace classlib;

TelloraApp::TelloraApp(std::filesystem::path file, FileSystem& fileSystem)
    : file_(std::move(file), LoadRules::Windows, fileSystem) {
  LoadResult loaded = file_.Load();
  directory_ = std::move(loaded.Directory);
  // The error number is stored because the warning comes only after the main window is up, when
  // errno may have changed.
  if (loaded.State == FileState::Unreadable) unreadable_because_ = loaded.SystemError;
  // By surname, the order TMainDialog starts with; it fills its list without sorting again.
  SortByListKeys(directory_, true);
}

// In the destructor's body file_ and directory_ still exist for a save. When main() has already
// called Shutdown(), this call just finds the kept code.
TelloraApp::~TelloraApp() { Shutdown(); }

int TelloraApp::Shutdown() {
  if (!exit_code_) exit_code_ = SaveOrRescue();
  return *exit_code_;
}

void TelloraApp::InitMainWindow() {
  main_dialog_ = new TMainDialog(nullptr, directory_);
  auto* frame = new TFrameWindow(nullptr, "Tellora", main_dialog_);
  // InitInstance() creates and shows the frame after this method, so style, menu and icon are set
  // now. Clearing just these two bits takes away the maximize box and the sizing border and keeps
  // the other styles.
  frame->Attr.Style &= ~(WS_MAXIMIZEBOX | WS_THICKFRAME);
  frame->SetShrinkToClient(true);
  frame->AssignMenu(resources::MainMenu);
  frame->SetIcon(resources::TelloraIcon);
  SetMainWindow(frame);
}

void TelloraApp::WarnOfAnUnreadableFile() {
  if (!unreadable_because_) return;
  // The save at the end will refuse to write over the file; what the
  // session changed then goes to a rescue file in this folder.
  const std::filesystem::path rescueFolder = file_.RescueFolder();
  const std::string where =
      rescueFolder.empty()
          ? "No folder could take this session's changes now; when Tellora ends, it says "
            "what it could keep and offers to try again."
          : "When Tellora ends, this session's changes go to a file of their own in\n" +
                rescueFolder.string();
  const std::string text = "Tellora could not read its directory file\n" + file_.Path().string() +
                           "\n(" + std::strerror(*unreadable_because_) +
                           ").\n\n"
                           "The file is kept as it is, and Tellora begins with a new directory. " +
                           where;
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBox(GetMainWindow(), text.c_str(), "Tellora", MB_OK | MB_ICONEXCLAMATION);
}

// For example, a save refused as Changed and answered with Replace sets whenChanged; if the next
// save fails on a full disk and is answered with Retry, the third still carries Replace.
int TelloraApp::SaveOrRescue() {
  WhenChanged whenChanged = WhenChanged::Refuse;
  for (;;) {
    const SaveResult saved = file_.Save(directory_, whenChanged);
    if (saved.Ok()) return 0;
    const Answer answer = AskAboutFailure(saved);
    if (answer == Answer::Replace) whenChanged = WhenChanged::Replace;
    if (answer != Answer::GiveUp) continue;
    // A Retry from here starts again with a full save to the directory file, not just another
    // rescue.
    if (TellWhereTheDirectoryWent(saved, file_.Rescue(directory_)) == Answer::GiveUp) return 1;
  }
}

TelloraApp::Answer TelloraApp::AskAboutFailure(const SaveResult& saved) {
  if (IsEnding()) return Answer::GiveUp;
  MessageBeep(MB_ICONEXCLAMATION);
  if (saved.Error == SaveError::Changed) {
    const char* text =
        "TLRCARD.DAT was changed by another program since Tellora read it.\n\n"
        "Keep both: this directory goes to a file of its own, and TLRCARD.DAT keeps the "
        "other program's changes.\n"
        "Replace: this directory replaces TLRCARD.DAT, and the other program's changes are "
        "gone.";
    // Any answer but IDREPLACE counts as keeping both: GiveUp makes SaveOrRescue() turn to a
    // rescue file instead of saving over the changed one.
    return MessageBox(nullptr, text, "Tellora", MB_KEEPBOTHREPLACE | MB_ICONEXCLAMATION) ==
                   IDREPLACE
               ? Answer::Replace
               : Answer::GiveUp;
  }
  // Every edit of the run would be lost unseen: say so and let the user
  // free the file or the disk and try again.
  const std::string text =
      "Could not write to file TLRCARD.DAT!\n\n"
      "Possible Reasons:\n"
      "  - TLRCARD.DAT has been set to read only\n"
      "  - Sharing violation (file is already in use)\n"
      "  - Disk full\n\n" +
      saved.Message();
  return MessageBox(nullptr, text.c_str(), "Tellora", MB_RETRYCANCEL | MB_ICONEXCLAMATION) ==
                 IDRETRY
             ? Answer::Retry
             : Answer::GiveUp;
}

TelloraApp::Answer TelloraApp::TellWhereTheDirectoryWent(const SaveResult& saved,
                                                         const RescueResult& rescued) {
  std::string where;
  if (!rescued.Needed) {
    where = "No person was changed, so nothing is lost.";
  } else if (rescued.Kept()) {
    where = "This directory is kept in\n" + Printable(rescued.Path.string());
  } else {
    where = std::string("This directory could not be kept in a file of its own either (") +
            std::strerror(rescued.SystemError) + ").";
  }
  if (IsEnding()) {
    // Standard error may be a terminal: no path or name of another
    // process in the message may drive it.
    std::fprintf(stderr, "tlrgui: %s\n%s\n", Printable(saved.Message()).c_str(), where.c_str());
    // GiveUp ends the loop in SaveOrRescue(); with nobody to answer, a Retry could go round
    // without end.
    return Answer::GiveUp;
  }
  if (!rescued.Needed) return Answer::GiveUp;
  if (rescued.Kept()) {
    MessageBox(nullptr, (where + "\n\nEither program can open that file.").c_str(), "Tellora",
               MB_OK | MB_ICONASTERISK);
    return Answer::GiveUp;
  }
  // Nothing holds the session now but this program: let the user free
  // the disk and try once more.
  MessageBeep(MB_ICONHAND);
  return MessageBox(nullptr,
                    (where + " Its changes are lost unless the save is tried again.").c_str(),
                    "Tellora", MB_RETRYCANCEL | MB_ICONHAND) == IDRETRY
             ? Answer::Retry
             : Answer::GiveUp;
}

}  // namespace tellora
