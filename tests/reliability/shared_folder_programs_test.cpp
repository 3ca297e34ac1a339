// The real programs in folders that another user may write, against the
// user root: that user (65534 here) plants links and files, swaps names
// while the programs run, holds the file's lock, and reads what he can.
// Root plays the victim because root is the one whom the system lets do
// anything: what stops these attacks is the programs' own checks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/reliability_support.h"
#include "tests/reliability/text_session_steps.h"
#include "tests/support/program_process.h"
#include "tests/support/test_persons.h"
#include "windows/tests/private_display.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Named;
using testing::ProgramProcess;
using testing::ProgramStart;
using testing::RunAsNobody;
using textmode::testing::EndWithoutSaving;
using textmode::testing::ShellQuoted;
using textmode::testing::TmuxSession;

constexpr uid_t Nobody = 65534;
const std::string NotesText = "root's own notes, not a directory\n";
const char* const KeptIn = "Your changes are kept in ";

std::vector<Person> PersonsIn(const fs::path& file) {
  return ParseDirectory(ReadFile(file), LoadRules::TextMode).Persons();
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status;
}

// A vCard 3.0 of one person.
std::string Card(const std::string& surname, const std::string& firstNames) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + surname + ";" + firstNames +
         ";;;\r\nFN:" + firstNames + " " + surname + "\r\nEND:VCARD\r\n";
}

// Root's folder holding a sticky folder every user may write (as /tmp
// is), a folder open to every user, a folder of group 65534 that the group
// may write, and a private folder with root's notes in it; a data folder
// and a home folder of root's for the rescue files that cannot go beside
// the directory file.
class SharedFolderPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the victim and user 65534";
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::permissions(root_.Path(), fs::perms(0755));
    for (const fs::path& folder : {Sticky(), Open(), Group(), Private(), Data(), Home()})
      fs::create_directory(folder);
    ::chmod(Sticky().c_str(), 01777);
    ::chmod(Open().c_str(), 0777);
    ASSERT_EQ(::chown(Group().c_str(), 0, Nobody), 0);
    ::chmod(Group().c_str(), 02775);
    for (const fs::path& folder : {Private(), Data(), Home()}) ::chmod(folder.c_str(), 0700);
    WriteFile(Notes(), NotesText);
    ::chmod(Notes().c_str(), 0600);
    WriteFile(CardFile(), Card("Added", "Ann"));
    ::chmod(CardFile().c_str(), 0644);
  }

  fs::path Sticky() const { return root_ / "sticky"; }
  fs::path Open() const { return root_ / "open"; }
  fs::path Group() const { return root_ / "group"; }
  fs::path Private() const { return root_ / "private"; }
  fs::path Data() const { return root_ / "data"; }
  fs::path Home() const { return root_ / "home"; }
  fs::path Notes() const { return Private() / "notes.txt"; }
  fs::path CardFile() const { return root_ / "card.vcf"; }

  // The variables of root's session: its own data and home folders.
  std::string Session() const {
    return "XDG_DATA_HOME=" + ShellQuoted(Data().string()) +
           " HOME=" + ShellQuoted(Home().string()) + " ";
  }
  ProgramStart Start() const {
    return {root_.Path(), {{"XDG_DATA_HOME", Data().string()}, {"HOME", Home().string()}}};
  }
  // Text() starts tlrtext on `file` as root, in a terminal wide enough for
  // its failure text to stay on one line a sentence.
  std::unique_ptr<TmuxSession> Text(const fs::path& file) const {
    return std::make_unique<TmuxSession>(root_.Path(),
                                         "TERM=tmux-256color LANG=C.UTF-8 " + Session() +
                                             ShellQuoted(TELLORA_TLRTEXT) + " " +
                                             ShellQuoted(file.string()),
                                         160, 25);
  }
  // Import() runs `tlrcard import` of the card as root and gives its exit.
  std::optional<int> Import(const fs::path& file, std::string* errors = nullptr) const {
    ProgramProcess card({TELLORA_TLRCARD, "--file", file.string(), "import", CardFile().string()},
                        Start());
    const std::optional<int> code = card.Wait();
    if (errors != nullptr) *errors = card.Errors();
    return code;
  }
  // ImportFromAPipe() runs the same through a pipe, which cannot be read
  // again: a failed save then keeps the directory in a rescue file.
  ProgramProcess ImportFromAPipe(const fs::path& file, const std::string& before = "") const {
    return ProgramProcess(
        {"/bin/sh", "-c", before + "cat \"$2\" | exec \"$0\" --file \"$1\" import -",
         TELLORA_TLRCARD, file.string(), CardFile().string()},
        Start());
  }
  // Mine() is a private folder of root's inside the group folder, Theirs()
  // an open folder of user 65534's, who is a member of that group.
  fs::path Mine() const { return Group() / "root"; }
  fs::path Theirs() const { return root_ / "theirs"; }
  // MakeMineAndTheirs() makes both, and in Mine() a directory file that
  // holds Alan Turing; gives the file.
  fs::path MakeMineAndTheirs() const {
    fs::create_directory(Mine());
    ::chmod(Mine().c_str(), 0700);
    const fs::path file = Mine() / DirectoryFileName;
    WriteFile(file, testing::FileImage({Named("Turing", "Alan")}));
    fs::create_directory(Theirs());
    EXPECT_EQ(::chown(Theirs().c_str(), Nobody, Nobody), 0);
    ::chmod(Theirs().c_str(), 0777);
    return file;
  }
  // SwapMine() renames Mine() away to "moved" as user 65534 and puts in
  // its place a link to Theirs(), or a folder of his own; true when done.
  bool SwapMine(bool link) const {
    const fs::path mine = Mine();
    const fs::path theirs = Theirs();
    const fs::path moved = Group() / "moved";
    return RunAsNobody([&] {
      return ::rename(mine.c_str(), moved.c_str()) == 0 &&
             (link ? ::symlink(theirs.c_str(), mine.c_str()) : ::mkdir(mine.c_str(), 0777)) == 0;
    });
  }
  // Plant() makes `name` a link to `target` as user 65534.
  static void Plant(const fs::path& target, const fs::path& name) {
    ASSERT_TRUE(RunAsNobody([&] { return ::symlink(target.c_str(), name.c_str()) == 0; }));
  }

  TemporaryFolder root_;
};

// A link that another user put in a folder he may write leads neither
// program to the file behind it: not a start and a quit without an edit
// (the windowed program ended as at the end of a session), not an import.
// Where he could follow the links of others, root's notes would hold a
// directory now.
TEST_F(SharedFolderPrograms, ALinkPlantedInAFolderOthersMayWriteLeadsNoProgramToItsTarget) {
  for (const fs::path& folder : {Group(), Open(), Sticky()}) {
    SCOPED_TRACE(folder.filename().string());
    const fs::path file = folder / DirectoryFileName;
    Plant(Notes(), file);
    ProgramProcess windowed({TELLORA_TLRGUI, file.string()},
                            {root_.Path(), {{"QT_QPA_PLATFORM", "offscreen"}}});
    ASSERT_TRUE(windowed.Catches(SIGTERM)) << windowed.Errors();
    ::kill(windowed.Id(), SIGTERM);
    EXPECT_EQ(windowed.Wait(), 1) << windowed.Errors();
    EXPECT_NE(windowed.Errors().find("goes through a link in a folder that other users may change"),
              std::string::npos)
        << windowed.Errors();
    EXPECT_EQ(Import(file), 1);
    EXPECT_EQ(ReadFile(Notes()), NotesText);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    fs::remove(file);
  }
}

// The same link swapped with the real file over and over (renameat2 with
// RENAME_EXCHANGE) while root imports: whichever the name holds at each
// step, no import writes through the link, and no file is left torn.
TEST_F(SharedFolderPrograms, ALinkSwappedInAndOutDuringImportsIsNeverWrittenThrough) {
  const fs::path file = Group() / DirectoryFileName;
  const fs::path decoy = Group() / "decoy";
  WriteFile(file, DirectoryBytes(SmallDirectory(1, "Old")));
  Plant(Notes(), decoy);
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t swapper = ::fork();
  if (swapper == 0) {
    ::close(stop[1]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    char token = 0;
    if (!testing::BecomeNobody()) ::_exit(1);
    int swaps = 0;
    while (::read(stop[0], &token, 1) < 0)
      swaps += ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE) == 0;
    ::_exit(swaps > 0 ? 0 : 2);
  }
  ::close(stop[0]);
  int imported = 0;
  for (int i = 0; i < 300; ++i) {
    WriteFile(CardFile(), Card("Added" + std::to_string(i), "Ann"));
    imported += Import(file) == 0;
  }
  ASSERT_EQ(::write(stop[1], "x", 1), 1);
  ::close(stop[1]);
  int status = 0;
  ::waitpid(swapper, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the names were swapped";
  EXPECT_EQ(ReadFile(Notes()), NotesText) << imported << " of 300 imports saved";
  // Who may rename the names of the folder may also move a save's file
  // away under another name, or remove it: each name holds the link or a
  // whole directory file.
  for (const fs::path& name : {file, decoy}) {
    if (fs::is_symlink(fs::symlink_status(name))) continue;
    const std::string bytes = ReadFile(name);
    EXPECT_EQ(DirectoryBytes(ParseDirectory(bytes, LoadRules::TextMode)), bytes) << name;
  }
}

// An empty file that is open to everyone, planted in a sticky folder by
// another user: root's session does not go into it, where he would read
// it, but to a rescue file of root's own that only root may read; the
// screen says why.
TEST_F(SharedFolderPrograms, RootsSessionDoesNotGoIntoAFilePlantedByAnotherUser) {
  const fs::path file = Sticky() / DirectoryFileName;
  ASSERT_TRUE(RunAsNobody([&] {
    const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
  }));
  const auto session = Text(file);
  ASSERT_TRUE(session->WaitForText("<< EMPTY TELLORA >>")) << session->ScreenText();
  AddInText(*session, "Ada", "Root");
  session->SendKeys({"M-x"});
  EXPECT_TRUE(EndWithoutSaving(*session)) << session->ScreenText();
  EXPECT_EQ(session->WaitForExit(), 1) << session->ScreenText();
  const std::string screen = ScreenLeftBy(*session);
  EXPECT_NE(screen.find("it belongs to another user, in a folder that others may change"),
            std::string::npos)
      << screen;
  EXPECT_EQ(ReadFile(file), "");
  EXPECT_EQ(StatusOf(file).st_uid, Nobody);
  const fs::path rescue = RescueNamedIn(screen, KeptIn);
  ASSERT_FALSE(rescue.empty()) << screen;
  EXPECT_EQ(StatusOf(rescue).st_uid, 0u);
  EXPECT_EQ(StatusOf(rescue).st_mode & 07777, 0600u);
  EXPECT_EQ(PersonsIn(rescue), std::vector<Person>{Named("Root", "Ada")});
  EXPECT_FALSE(RunAsNobody([&] { return ::open(rescue.c_str(), O_RDONLY) >= 0; }));
}

// Root's file that user 65534 may not read, by an entry of its access
// list, and a mark of root's own on it: an import keeps both, so that the
// other user still cannot read the contacts.
TEST_F(SharedFolderPrograms, AnImportKeepsTheFilesAccessListAndAttributes) {
  if (!testing::OnPath("setfacl") || !testing::OnPath("getfacl"))
    GTEST_SKIP() << "the acl package is not installed";
  const fs::path folder = root_ / "shown";
  fs::create_directory(folder);
  const fs::path file = folder / DirectoryFileName;
  WriteFile(file, DirectoryBytes(SmallDirectory(1, "Old")));
  ::chmod(file.c_str(), 0644);
  ASSERT_EQ(std::system(("setfacl -m u:nobody:--- " + ShellQuoted(file.string())).c_str()), 0);
  const std::string mark = "kept";
  ASSERT_EQ(::setxattr(file.c_str(), "user.tellora.mark", mark.data(), mark.size(), 0), 0);
  const ino_t before = StatusOf(file).st_ino;

  ASSERT_EQ(Import(file), 0);
  EXPECT_NE(StatusOf(file).st_ino, before) << "a new file took the old one's place";
  EXPECT_EQ(PersonsIn(file).size(), 2u);
  ProgramProcess acl({"/usr/bin/getfacl", "--omit-header", file.string()}, Start());
  ASSERT_EQ(acl.Wait(), 0);
  EXPECT_NE(acl.Output().find("user:nobody:---"), std::string::npos) << acl.Output();
  char value[16] = {};
  EXPECT_EQ(::getxattr(file.c_str(), "user.tellora.mark", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), mark);
  EXPECT_FALSE(RunAsNobody([&] { return ::open(file.c_str(), O_RDONLY) >= 0; }));
  EXPECT_EQ(StatusOf(file).st_mode & 07777, 0644u);

  // A folder whose default access list would hand user 65534 every new
  // file: the new file takes the old one's list, none, not the folder's.
  ASSERT_EQ(std::system(("setfacl -b " + ShellQuoted(file.string()) + " && setfacl -d -m " +
                         "u:nobody:rw " + ShellQuoted(folder.string()))
                            .c_str()),
            0);
  WriteFile(CardFile(), Card("Second", "Sam"));
  ASSERT_EQ(Import(file), 0);
  EXPECT_EQ(PersonsIn(file).size(), 3u);
  ProgramProcess none({"/usr/bin/getfacl", "--omit-header", file.string()}, Start());
  ASSERT_EQ(none.Wait(), 0);
  EXPECT_EQ(none.Output().find("user:nobody"), std::string::npos) << none.Output();
}

// An attribute that the user may not give a new file (a file capability,
// which needs a right of root's): user 65534's import of his own file
// refuses to save rather than drop it, and says so.
TEST_F(SharedFolderPrograms, AnAttributeTheUserCannotKeepStopsTheSave) {
  const fs::path folder = root_ / "nobodys";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
  const fs::path file = folder / DirectoryFileName;
  const std::string oldBytes = DirectoryBytes(SmallDirectory(1, "Old"));
  WriteFile(file, oldBytes);
  ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0);
  // Revision 2 of a file's capabilities, permitting CAP_CHOWN.
  const std::uint32_t capability[5] = {0x02000000, 1, 0, 0, 0};
  ASSERT_EQ(::setxattr(file.c_str(), "security.capability", capability, sizeof capability, 0), 0);
  TemporaryFolder everyone;
  const fs::path program = testing::CopyForEveryUser(TELLORA_TLRCARD, everyone);
  const fs::path card = testing::CopyForEveryUser(CardFile(), everyone);
  ProgramStart start{folder, {{"HOME", folder.string()}}, true};
  ProgramProcess import({program.string(), "--file", file.string(), "import", card.string()},
                        start);
  EXPECT_EQ(import.Wait(), 1) << import.Errors();
  EXPECT_NE(import.Errors().find("its access list or extended attributes cannot be given to the "
                                 "new file (Operation not permitted)"),
            std::string::npos)
      << import.Errors();
  EXPECT_EQ(ReadFile(file), oldBytes);
  EXPECT_GT(::getxattr(file.c_str(), "security.capability", nullptr, 0), 0);
  EXPECT_FALSE(NewFileLeftBeside(file));
}

// Whatever the umask: a first directory file is readable by root alone.
TEST_F(SharedFolderPrograms, AFirstFileIsTheUsersAloneWhateverTheUmask) {
  const fs::path folder = root_ / "shown";
  fs::create_directory(folder);
  const fs::path file = folder / DirectoryFileName;
  ProgramProcess import({"/bin/sh", "-c", "umask 000; exec \"$0\" --file \"$1\" import \"$2\"",
                         TELLORA_TLRCARD, file.string(), CardFile().string()},
                        Start());
  ASSERT_EQ(import.Wait(), 0) << import.Errors();
  EXPECT_EQ(PersonsIn(file), std::vector<Person>{Named("Added", "Ann")});
  EXPECT_EQ(StatusOf(file).st_mode & 07777, 0600u);
  EXPECT_FALSE(RunAsNobody([&] { return ::open(file.c_str(), O_RDONLY) >= 0; }));
}

// A full disk that holds the file's folder: the piped contacts go to a
// rescue file in the data folder, made 0700 with the folders above it
// whatever the umask; when the home folder is on the full disk too, to
// $XDG_RUNTIME_DIR, on a file system of its own. The message names it.
TEST_F(SharedFolderPrograms, AFullDiskSendsTheRescueToAFolderOnAnotherFileSystem) {
  SmallDisk disk(root_ / "disk");
  if (!disk.WhyNot().empty()) GTEST_SKIP() << disk.WhyNot();
  const fs::path file = disk.Path() / DirectoryFileName;
  WriteFile(file, DirectoryBytes(SmallDirectory(1, "Old")));
  const fs::path diskHome = disk.Path() / "home";
  fs::create_directory(diskHome);
  for (int i = 0;; ++i) {  // fill the disk
    std::FILE* filler = std::fopen((disk.Path() / ("filler" + std::to_string(i))).c_str(), "w");
    const std::string block(4096, 'f');
    const bool full = filler == nullptr ||
                      std::fwrite(block.data(), 1, block.size(), filler) < block.size() ||
                      std::fflush(filler) != 0;
    if (filler != nullptr) std::fclose(filler);
    if (full) break;
  }
  const fs::path home = root_ / "fresh-home";
  fs::create_directory(home);
  const fs::path runtime = root_ / "run";
  fs::create_directory(runtime);
  ::chmod(runtime.c_str(), 0700);
  struct Case {
    const char* name;
    fs::path home;
    fs::path expected;
  };
  for (const Case& c : {Case{"a home with room", home, home / ".local" / "share" / "tellora"},
                        Case{"the home on the full disk too", diskHome, runtime}}) {
    SCOPED_TRACE(c.name);
    ProgramProcess import(
        {"/bin/sh", "-c", "umask 000; cat \"$2\" | exec \"$0\" --file \"$1\" import -",
         TELLORA_TLRCARD, file.string(), CardFile().string()},
        {root_.Path(),
         {{"HOME", c.home.string()},
          {"XDG_DATA_HOME", std::nullopt},
          {"XDG_RUNTIME_DIR", runtime.string()}}});
    EXPECT_EQ(import.Wait(), 1) << import.Errors();
    const fs::path rescue =
        RescueNamedIn(import.Errors(), "the directory with its contacts is kept in ");
    ASSERT_FALSE(rescue.empty()) << import.Errors();
    EXPECT_EQ(rescue.parent_path(), c.expected);
    EXPECT_EQ(PersonsIn(rescue).size(), 2u);
    EXPECT_EQ(PersonsIn(file).size(), 1u);
    EXPECT_FALSE(NewFileLeftBeside(file));
    fs::remove(rescue);
  }
  for (const fs::path& folder :
       {home / ".local", home / ".local" / "share", home / ".local" / "share" / "tellora"})
    EXPECT_EQ(StatusOf(folder).st_mode & 07777, 0700u) << folder;
}

// A file that another program rewrote in place, at the same size, and
// gave its old time back: the text program of user 65534 that read it
// before finds it changed, keeps root's change and rescues its own.
TEST_F(SharedFolderPrograms, AChangeInPlaceThatKeptTheSizeAndTimeIsNotWrittenOver) {
  const fs::path folder = root_ / "nobodys";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
  const fs::path file = folder / DirectoryFileName;
  WriteFile(file, testing::FileImage({Named("Turing", "Alan")}));
  ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0);
  TemporaryFolder everyone;
  const fs::path program = testing::CopyForEveryUser(TELLORA_TLRTEXT, everyone);
  TmuxSession session(folder,
                      "TERM=tmux-256color LANG=C.UTF-8 HOME=" + ShellQuoted(folder.string()) +
                          " setpriv --reuid=65534 --regid=65534 --clear-groups " +
                          ShellQuoted(program.string()) + " " + ShellQuoted(file.string()),
                      160, 25);
  ASSERT_TRUE(session.WaitForText("TURING, Alan")) << session.ScreenText();
  AddInText(session, "Ada", "Byron");

  const struct stat before = StatusOf(file);
  const std::string changed = testing::FileImage({Named("Turing", "Alba")});
  WriteFile(file, changed);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(StatusOf(file).st_size, before.st_size);

  session.SendKeys({"M-x"});
  EXPECT_TRUE(EndWithoutSaving(session)) << session.ScreenText();
  EXPECT_EQ(session.WaitForExit(), 1) << session.ScreenText();
  const std::string screen = ScreenLeftBy(session);
  EXPECT_NE(screen.find("it was changed by another program since it was read"), std::string::npos)
      << screen;
  EXPECT_EQ(ReadFile(file), changed);
  const fs::path rescue = RescueNamedIn(screen, KeptIn);
  ASSERT_FALSE(rescue.empty()) << screen;
  EXPECT_EQ(PersonsIn(rescue),
            (std::vector<Person>{Named("Byron", "Ada"), Named("Turing", "Alan")}));
}

// Another user who may read the file holds its lock for ever: the import
// fails after a few seconds, names the process that holds it, and keeps
// the piped contacts in a rescue file.
TEST_F(SharedFolderPrograms, ALockHeldForEverIsNamedAndTheSessionRescued) {
  const fs::path file = Sticky() / DirectoryFileName;
  WriteFile(file, DirectoryBytes(SmallDirectory(1, "Old")));
  ::chmod(file.c_str(), 0644);
  const LockHolder other(
      [&] { return testing::BecomeNobody() ? ::open(file.c_str(), O_RDONLY) : -1; });
  ASSERT_TRUE(other.Holds());
  ProgramProcess import = ImportFromAPipe(file);
  EXPECT_EQ(import.Wait(), 1) << import.Errors();
  const std::string errors = import.Errors();
  EXPECT_NE(errors.find("it is in use by another program, process " + std::to_string(other.Id())),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("of user nobody, which holds it locked"), std::string::npos) << errors;
  const fs::path rescue = RescueNamedIn(errors, "the directory with its contacts is kept in ");
  ASSERT_FALSE(rescue.empty()) << errors;
  EXPECT_EQ(PersonsIn(rescue).size(), 2u);
  EXPECT_EQ(PersonsIn(file).size(), 1u);
}

// Root's private folder inside the group folder, renamed away by another
// member while root's text program runs, and in its place a link to that
// member's open folder, or an open folder of his: the save refuses, and
// the rescue goes neither there nor to a folder that the name no longer
// leads to, but to root's data folder, which the screen names.
TEST_F(SharedFolderPrograms, TheRescueGoesNowhereThatTheFoldersNameNowLeads) {
  const fs::path mine = Mine();
  const fs::path theirs = Theirs();
  struct Case {
    const char* name;
    bool link;  // else a folder of his own
    const char* refused;
  };
  for (const Case& c :
       {Case{"a link", true, "goes through a link in a folder that other users may change"},
        Case{"a folder", false,
             "its name now leads somewhere else than when the program started"}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = MakeMineAndTheirs();

    const auto session = Text(file);
    ASSERT_TRUE(session->WaitForText("TURING, Alan")) << session->ScreenText();
    AddInText(*session, "Ada", "Byron");
    ASSERT_TRUE(SwapMine(c.link));
    session->SendKeys({"M-x"});
    EXPECT_TRUE(EndWithoutSaving(*session)) << session->ScreenText();
    EXPECT_EQ(session->WaitForExit(), 1) << session->ScreenText();
    const std::string screen = ScreenLeftBy(*session);
    EXPECT_NE(screen.find(c.refused), std::string::npos) << screen;
    const fs::path rescue = RescueNamedIn(screen, KeptIn);
    ASSERT_FALSE(rescue.empty()) << screen;
    EXPECT_EQ(rescue.parent_path(), Data() / "tellora");
    EXPECT_EQ(PersonsIn(rescue),
              (std::vector<Person>{Named("Byron", "Ada"), Named("Turing", "Alan")}));
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_TRUE(fs::is_empty(c.link ? theirs : mine));
    for (const fs::path& path : {mine, Group() / "moved", theirs, rescue}) fs::remove_all(path);
  }
}

// The same folder swapped while root's import waits for its input (a
// FIFO, as a slow command's output would be): the card that the directory
// cannot take whole (its photo) is kept aside in root's data folder, as
// is the piped import's rescue, and nothing reaches the other member's
// folder nor the one the name no longer leads to.
TEST_F(SharedFolderPrograms, TheKeptAsideCardsGoNowhereThatTheFoldersNameNowLeads) {
  const fs::path mine = Mine();
  const fs::path theirs = Theirs();
  const fs::path input = root_ / "input.vcf";
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Byron;Ada;;;\r\nFN:Ada Byron\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:AAECAwQF\r\nEND:VCARD\r\n";
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a folder");
    const fs::path file = MakeMineAndTheirs();
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);

    ProgramProcess import({TELLORA_TLRCARD, "--file", file.string(), "import", input.string()},
                          Start());
    // The FIFO takes a writer once the import, its file loaded, reads it.
    int writer = -1;
    const auto guard = std::chrono::steady_clock::now() + 20s;
    while ((writer = ::open(input.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < guard)
      std::this_thread::sleep_for(10ms);
    ASSERT_GE(writer, 0) << "the import never read its input: " << import.Errors();
    ASSERT_TRUE(SwapMine(link));
    ASSERT_EQ(::write(writer, card.data(), card.size()), static_cast<ssize_t>(card.size()));
    ::close(writer);
    EXPECT_EQ(import.Wait(), 1) << import.Errors();
    const fs::path kept = RescueNamedIn(import.Errors(), "kept aside whole, as vCards: ");
    ASSERT_FALSE(kept.empty()) << import.Errors();
    EXPECT_EQ(kept.parent_path(), Data() / "tellora");
    EXPECT_EQ(ReadFile(kept), card);
    EXPECT_EQ(StatusOf(kept).st_mode & 07777, 0600u);
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_TRUE(fs::is_empty(link ? theirs : mine));
    EXPECT_EQ(PersonsIn(Group() / "moved" / DirectoryFileName),
              std::vector<Person>{Named("Turing", "Alan")});
    for (const fs::path& path : {mine, Group() / "moved", theirs, input, Data() / "tellora"})
      fs::remove_all(path);
  }
}

}  // namespace
}  // namespace tellora::reliability
