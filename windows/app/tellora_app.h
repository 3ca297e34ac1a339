#pragma once

#include <filesystem>
#include <optional>

#include "core/directory.h"
#include "core/directory_file.h"
#include "core/file_system.h"
#include "windows/classlib/application.h"

namespace tellora {

class TMainDialog;

// The windowed program's application: it loads the directory from its
// directory file when constructed, builds the main window, and at its end
// saves the directory, or keeps it in a rescue file.
class TelloraApp : public classlib::TApplication {
 public:
  // The file is where the directory is read and written: the one the
  // location rules give the program, or a test's.
  explicit TelloraApp(std::filesystem::path file,
                      FileSystem& fileSystem = PosixFileSystem::Instance());
  // The destructor shuts down, unless Shutdown() has.
  ~TelloraApp() override;

  // Shutdown() saves the directory. When the save fails it asks whether to
  // retry, or, for a file another program changed, whether to keep both
  // or replace it; given up, it keeps the directory in a rescue file and
  // says where. When nobody can answer (a signal, the session's end) it
  // does so at once and says it on standard error. The exit code: 0 when
  // TLRCARD.DAT holds the directory, else 1. Only the first call saves.
  int Shutdown();

  // WarnOfAnUnreadableFile() says, when the file is there but could not be
  // read, which file it is and why, that it is kept, and where this
  // session's directory will go instead; nothing when the file was read
  // or is new.
  void WarnOfAnUnreadableFile();

  Directory& GetDirectory() { return directory_; }
  TMainDialog* GetMainDialog() const { return main_dialog_; }

 protected:
  void InitMainWindow() override;
  void Started() override { WarnOfAnUnreadableFile(); }
  // With the display gone, the directory is saved, or rescued and the
  // rescue file named on standard error, as on a signal.
  int DisplayLost() override { return Shutdown(); }

 private:
  // What the user chose when the save failed.
  enum class Answer { Retry, Replace, GiveUp };

  int SaveOrRescue();
  Answer AskAboutFailure(const SaveResult& saved);
  Answer TellWhereTheDirectoryWent(const SaveResult& saved, const RescueResult& rescued);

  DirectoryFile file_;
  Directory directory_;
  // The system's error, when the file was there but could not be read.
  std::optional<int> unreadable_because_;
  TMainDialog* main_dialog_ = nullptr;
  std::optional<int> exit_code_;
};

}  // namespace tellora
