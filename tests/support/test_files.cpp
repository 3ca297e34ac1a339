/*
 * Gives tests their own folders, files and environment variables, and a way to act without root's
 * rights. TemporaryFolder and ScopedVariable undo their effect in their destructors. RunAsNobody
 * gives up its rights in a child process, since BecomeNobody cannot be undone. A new
 * TemporaryFolder is open to its owner only, so CopyForEveryUser has to open it before that child
 * can read anything in it.
 */
#include "tests/support/test_files.h"

#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/directory_file.h"

namespace tellora::testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "tellora-test-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so afterwards `pattern` holds the real
  // path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Folders a test made unwritable must be opened up again to be emptied.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // The rights are added before the iterator moves on, because moving on is what opens this
    // folder. Links are passed over: permissions() follows them and would change a folder outside
    // this one.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

fs::path TemporaryFolder::File() const { return path_ / DirectoryFileName; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings out errors that buffering would hide until the destructor, which cannot
  // report them.
  if (!out.flush()) throw std::runtime_error("could not write " + path.string());
}

std::string Quoted(std::string_view bytes) {
  constexpr const char* hex = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (char c : bytes) {
    // A plain char may be negative, and shifting it would index outside `hex`. As unsigned, the
    // byte 0xE9 gives 14 and 9, so "\xE9".
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 15];
    }
  }
  return quoted + '"';
}

bool NewFileLeftBeside(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".saving";
  // A bare file name has an empty parent, which cannot be listed, so the current folder is used.
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // For "a.dat", both "a.dat.saving" and "a.dat.saving.7" count, but "a.dat.savings" does not.
    if (name == prefix || name.rfind(prefix + ".", 0) == 0) return true;
  }
  return false;
}

bool BecomeNobody() {
  constexpr uid_t nobody = 65534;
  // The user comes last, because giving up root first would take away the right to change the
  // groups. Setting the real, effective and saved ids together leaves no way back.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
         ::setresuid(nobody, nobody, nobody) == 0;
}

fs::path RescueNamedIn(const std::string& text, const std::string& keptIn) {
  const std::size_t at = text.find(keptIn);
  if (at == std::string::npos) return {};
  const std::size_t from = at + keptIn.size();
  // Without a newline, find() gives npos, and npos - from is still more than what is left, so the
  // rest of the text is taken.
  return text.substr(from, text.find('\n', from) - from);
}

ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value)
    : name_(name) {
  // The old value is copied before the change, since setenv may invalidate the pointer from
  // getenv.
  if (const char* old = std::getenv(name)) old_ = old;
  value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  ::tzset();  // for TZ
}

ScopedVariable::~ScopedVariable() {
  old_ ? ::setenv(name_.c_str(), old_->c_str(), 1) : ::unsetenv(name_.c_str());
  ::tzset();
}

bool RunAsNobody(const std::function<bool()>& action) {
  // The child leaves through _exit, so it neither runs the parent's exit handlers nor writes out
  // buffered output a second time.
  pid_t child = ::fork();
  // Not the test's own folder, which is in the checkout: a path relative
  // to it would work only where the checkout is open to every user.
  if (child == 0) ::_exit(::chdir("/") == 0 && BecomeNobody() && action() ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal, such as a crash in the action, counts as false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path CopyForEveryUser(const fs::path& file, const TemporaryFolder& folder) {
  const fs::path copy = folder / file.filename().string();
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  fs::perms readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::others_read;
  fs::perms runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // The owner's execute bit on the original decides whether the copy gets mode 0755 or 0644.
  bool program = (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
  fs::permissions(copy, program ? readable | runnable : readable);
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  return copy;
}

}  // namespace tellora::testing
