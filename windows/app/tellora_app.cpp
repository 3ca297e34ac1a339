#include "app/tellora_app.h"

#include "app/main_dialog.h"
#include "classlib/frame_window.h"
#include "classlib/message_box.h"
#include "core/sort_order.h"
#include "resources/icon.h"
#include "resources/menu.h"

namespace tellora {

using namespace classlib;

TelloraApp::TelloraApp(std::filesystem::path file, FileSystem& fileSystem)
    : file_(std::move(file), LoadRules::Windows, fileSystem), directory_(file_.Load().Directory) {
  SortByListKeys(directory_, true);
}

TelloraApp::~TelloraApp() { SaveDirectory(); }

std::filesystem::path TelloraApp::ExecutableFolder() {
  return std::filesystem::path(ExecutablePath()).parent_path();
}

void TelloraApp::InitMainWindow() {
  main_dialog_ = new TMainDialog(nullptr, directory_);
  auto* frame = new TFrameWindow(nullptr, "Tellora", main_dialog_);
  frame->Attr.Style &= ~(WS_MAXIMIZEBOX | WS_THICKFRAME);
  frame->SetShrinkToClient(true);
  frame->AssignMenu(resources::MainMenu);
  frame->SetIcon(resources::TelloraIcon);
  SetMainWindow(frame);
}

void TelloraApp::SaveDirectory() {
  for (;;) {
    SaveResult result = file_.Save(directory_);
    if (result.Ok()) return;
    // Every edit of the run would be lost unseen: say so and let the user
    // free the file or the disk and try again.
    std::string text =
        "Could not write to file TLRCARD.DAT!\n\n"
        "Possible Reasons:\n"
        "  - TLRCARD.DAT has been set to read only\n"
        "  - Sharing violation (file is already in use)\n"
        "  - Disk full\n\n" +
        result.Message();
    MessageBeep(MB_ICONEXCLAMATION);
    if (MessageBox(nullptr, text.c_str(), "Tellora", MB_RETRYCANCEL | MB_ICONEXCLAMATION) !=
        IDRETRY)
      return;
  }
}

}  // namespace tellora
