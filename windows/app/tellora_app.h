#pragma once

#include <filesystem>

#include "classlib/application.h"
#include "core/directory.h"
#include "core/directory_file.h"
#include "core/file_system.h"

namespace tellora {

class TMainDialog;

// The windowed program's application: it loads the directory from its
// directory file when constructed, builds the main window, and saves the
// directory when destroyed.
class TelloraApp : public classlib::TApplication {
 public:
  // The file is where the directory is read and written: the one the
  // location rules give the program, or a test's.
  explicit TelloraApp(std::filesystem::path file,
                      FileSystem& fileSystem = PosixFileSystem::Instance());
  // The destructor saves; when the save fails it asks whether to retry.
  ~TelloraApp() override;

  // ExecutableFolder() is the folder of the running program's file.
  static std::filesystem::path ExecutableFolder();

  Directory& GetDirectory() { return directory_; }
  TMainDialog* GetMainDialog() const { return main_dialog_; }

 protected:
  void InitMainWindow() override;

 private:
  void SaveDirectory();

  DirectoryFile file_;
  Directory directory_;
  TMainDialog* main_dialog_ = nullptr;
};

}  // namespace tellora
