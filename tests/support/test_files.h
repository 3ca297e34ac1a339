#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tellora::testing {

// A fresh folder under the system's temporary folder, removed afterwards
// with everything in it, whatever modes the test left on it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // File() is TLRCARD.DAT in this folder.
  std::filesystem::path File() const;

 private:
  std::filesystem::path path_;
};

// ReadFile() gives the bytes of a file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// WriteFile() replaces a file's bytes in place (no safe save: a fixture).
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Quoted() is a byte string in double quotes, with control bytes and those
// outside ASCII as \xNN, for naming test cases.
std::string Quoted(std::string_view bytes);

// NewFileLeftBeside() is true when a save's new file ("<name>.saving" or
// "<name>.saving.*") stands beside the file.
bool NewFileLeftBeside(const std::filesystem::path& file);

// BecomeNobody() makes this process user and group 65534 with no
// supplementary groups; false when the system refuses.
bool BecomeNobody();

// RescueNamedIn() is the rescue file that a program's failure text names
// after `keptIn` (up to the end of that line), or "" when it names none.
std::filesystem::path RescueNamedIn(const std::string& text, const std::string& keptIn);

// An environment variable set, or unset, for as long as this lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// RunAsNobody() runs `action` in a child process as user and group 65534
// with no supplementary groups, from the folder "/", and is true when it
// returned true. The tests run as root, whom the system lets write
// anything. That user may not enter the checkout (a clone in a private
// home folder is mode 0700): what the action reads or runs must be in a
// temporary folder, or copied there with CopyForEveryUser().
bool RunAsNobody(const std::function<bool()>& action);

// CopyForEveryUser() copies a file (a program, or a file to read) into
// `folder` under its own name and lets every user enter the folder and
// read the copy, and run it when the original may be run; the copy's path.
std::filesystem::path CopyForEveryUser(const std::filesystem::path& file,
                                       const TemporaryFolder& folder);

}  // namespace tellora::testing
