// Another user who may write the folder that holds TLRCARD.DAT, against
// the user root: links planted or swapped, names planted where the save
// writes its new file, odd names beside it, FIFOs and devices in its
// place, a file of another owner. User 65534 plays the other user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/directory_location.h"
#include "tests/reliability/reliability_support.h"

namespace tellora::reliability {
namespace {

namespace fs = std::filesystem;
using testing::RunAsNobody;

constexpr uid_t Nobody = 65534;

const std::string Secret = "root's secret, not a directory\n";

uid_t OwnerOf(const fs::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_uid;
}

// A process id that no process has any more.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// `action` run in a child that the alarm ends after `seconds`: true when
// it returned true in time.
bool ReturnsWithin(unsigned seconds, const std::function<bool()>& action) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(action() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Root's folder with, in it, a sticky folder that every user may write
// (as /tmp is), a plain folder that every user may write, and a folder
// of root's own holding a file only root may read.
class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the victim and user 65534";
    fs::permissions(root_.Path(), fs::perms(0755));
    for (const fs::path& folder : {Sticky(), Open(), Private()}) fs::create_directory(folder);
    ::chmod(Sticky().c_str(), 01777);
    ::chmod(Open().c_str(), 0777);
    ::chmod(Private().c_str(), 0700);
    WriteFile(SecretFile(), Secret);
    ::chmod(SecretFile().c_str(), 0600);
  }

  fs::path Sticky() const { return root_ / "sticky"; }
  fs::path Open() const { return root_ / "open"; }
  fs::path Private() const { return root_ / "private"; }
  fs::path SecretFile() const { return Private() / "secret"; }

  // Plant() makes `name` a link to `target` as user 65534.
  static void Plant(const fs::path& target, const fs::path& name) {
    ASSERT_TRUE(RunAsNobody([&] { return ::symlink(target.c_str(), name.c_str()) == 0; }));
  }

  TemporaryFolder root_;
};

// A link that another user put in a sticky folder is not followed: the
// file is as one that cannot be opened, nothing is read and nothing is
// replaced, also when the link leads through one of the user's own.
TEST_F(SharedFolder, ALinkOfAnotherUserInAStickyFolderIsNotFollowed) {
  struct Case {
    const char* name;
    fs::path target;
    bool throughOwnLink;
  };
  const fs::path missing = Private() / "cron-job";
  for (const Case& c : {Case{"to a file only root may read", SecretFile(), false},
                        Case{"to a file that does not exist", missing, false},
                        Case{"behind root's own link", SecretFile(), true}}) {
    for (LoadRules rules : {LoadRules::TextMode, LoadRules::Windows}) {
      SCOPED_TRACE(std::string(c.name) + (rules == LoadRules::TextMode ? ", text" : ", windows"));
      const fs::path file = Sticky() / DirectoryFileName;
      const fs::path planted = c.throughOwnLink ? Sticky() / "planted" : file;
      Plant(c.target, planted);
      if (c.throughOwnLink) fs::create_symlink(planted, file);
      DirectoryFile directoryFile(file, rules);
      const LoadResult loaded = directoryFile.Load();
      EXPECT_EQ(loaded.State, FileState::Unreadable);
      EXPECT_EQ(loaded.SystemError, EACCES);
      EXPECT_EQ(loaded.Directory, ParseDirectory("", rules));
      const SaveResult saved = directoryFile.Save(SmallDirectory(2, "Root"));
      EXPECT_EQ(saved.Error, SaveError::LinkNotFollowed) << saved.Message();
      EXPECT_EQ(ReadFile(SecretFile()), Secret);
      EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
      fs::remove(file);
      fs::remove(planted);
    }
  }
}

// Links are followed only in a folder that no one but the user and root
// may change. A folder that others may write (sticky or not, open to all
// or to a group), or that another user owns (he may give himself the
// right at any time), stops the walk at any link in it, the user's own
// too: nothing is read through it, and nothing written. In a folder of
// root's own a link of the user's is followed, for root and for another
// user alike, and the file it leads to is replaced while the link stays.
TEST_F(SharedFolder, ALinkIsFollowedOnlyInAFolderThatNoOneElseMayChange) {
  const fs::path group = root_ / "group";
  const fs::path nobodys = root_ / "nobodys";
  fs::create_directory(group);
  ASSERT_EQ(::chown(group.c_str(), 0, Nobody), 0);
  ASSERT_EQ(::chmod(group.c_str(), 02775), 0);
  fs::create_directory(nobodys);
  ASSERT_EQ(::chown(nobodys.c_str(), Nobody, Nobody), 0);
  const fs::path target = Private() / "book";
  for (const fs::path& folder : {Sticky(), Open(), group, nobodys}) {
    SCOPED_TRACE(folder.filename().string());
    WriteFile(target, DirectoryBytes(SmallDirectory(1, "Old")));
    const fs::path file = folder / DirectoryFileName;
    fs::create_symlink(target, file);
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    const LoadResult loaded = directoryFile.Load();
    EXPECT_EQ(loaded.State, FileState::Unreadable);
    EXPECT_EQ(loaded.SystemError, EACCES);
    const SaveResult saved = directoryFile.Save(SmallDirectory(2, "New"));
    EXPECT_EQ(saved.Error, SaveError::LinkNotFollowed) << saved.Message();
    EXPECT_EQ(ReadFile(target), DirectoryBytes(SmallDirectory(1, "Old")));
    fs::remove(file);
  }

  // Root's own folder, open to everyone for reading only: user 65534 reads
  // through root's link there, and root also saves through it.
  const fs::path roots = root_ / "roots";
  fs::create_directory(roots);
  const fs::path book = roots / "book";
  WriteFile(book, DirectoryBytes(SmallDirectory(1, "Old")));
  fs::create_symlink("book", roots / DirectoryFileName);
  EXPECT_TRUE(RunAsNobody([&] {
    DirectoryFile directoryFile(roots / DirectoryFileName, LoadRules::TextMode);
    return directoryFile.Load().Directory == SmallDirectory(1, "Old");
  }));
  DirectoryFile directoryFile(roots / DirectoryFileName, LoadRules::TextMode);
  ASSERT_EQ(directoryFile.Load().State, FileState::Read);
  const Directory next = SmallDirectory(2, "New");
  const SaveResult saved = directoryFile.Save(next);
  ASSERT_TRUE(saved.Ok()) << saved.Message();
  EXPECT_EQ(ReadFile(book), DirectoryBytes(next));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(roots / DirectoryFileName)));
}

// A link put in place of TLRCARD.DAT between the load and the save leads
// the save nowhere, in a sticky folder and in an open one: nothing is
// written, neither a new file where none was nor the secret where the
// other user could read it.
TEST_F(SharedFolder, ALinkSwappedInBetweenLoadAndSaveMakesTheSaveWriteNothing) {
  const fs::path cron = Private() / "cron-job";
  const fs::path readable = Open() / "copy-of-the-secret";
  struct Case {
    const char* name;
    fs::path folder;
    fs::path linkAtLoad;  // empty: no file at the load
    fs::path linkAtSave;
  };
  for (const Case& c :
       {Case{"missing, then a link in a sticky folder", Sticky(), {}, cron},
        Case{"missing, then a link in an open folder", Open(), {}, cron},
        Case{"the secret, then a readable place", Open(), SecretFile(), readable}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = c.folder / DirectoryFileName;
    if (!c.linkAtLoad.empty()) Plant(c.linkAtLoad, file);
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    (void)directoryFile.Load();
    ASSERT_TRUE(RunAsNobody([&] {
      ::unlink(file.c_str());
      return ::symlink(c.linkAtSave.c_str(), file.c_str()) == 0;
    }));
    const SaveResult saved = directoryFile.Save(SmallDirectory(2, "Root"));
    EXPECT_EQ(saved.Error, SaveError::LinkNotFollowed) << saved.Message();
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.linkAtSave)));
    EXPECT_EQ(ReadFile(SecretFile()), Secret);
    fs::remove(file);
  }
}

// A file named in a folder that did not exist at the load: another user
// may make that folder, as his own, in a sticky one, and in it a link to
// anywhere. The save writes nowhere that the load did not look, neither
// into his folder nor through his link.
TEST_F(SharedFolder, AFolderThatAppearedSinceTheLoadIsNotWrittenIn) {
  const fs::path theirs = Sticky() / "theirs";
  const fs::path file = theirs / DirectoryFileName;
  const fs::path cron = Private() / "cron-job";
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "with a link in it" : "empty");
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    ASSERT_EQ(directoryFile.Load().State, FileState::Missing);
    ASSERT_TRUE(RunAsNobody([&] {
      return ::mkdir(theirs.c_str(), 0777) == 0 &&
             (!link || ::symlink(cron.c_str(), file.c_str()) == 0);
    }));
    const SaveResult saved = directoryFile.Save(SmallDirectory(3, "Root"));
    EXPECT_EQ(saved.Error, link ? SaveError::LinkNotFollowed : SaveError::Elsewhere)
        << saved.Message();
    EXPECT_FALSE(fs::exists(fs::symlink_status(cron)));
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), link);
    fs::remove_all(theirs);
  }
}

// A name that has come to lead to another place since the load is never
// written through: not through a link that another user put there, to a
// new file, over root's secret or to a second name of the file that was
// read; not into a folder of his that he put in place of the one the load
// found; and not even when the user says to replace the file whatever
// happened to it.
TEST_F(SharedFolder, ANameThatNowLeadsElsewhereIsNotWrittenThroughEvenToReplace) {
  const fs::path cron = Private() / "cron-job";
  const fs::path theirs = Open() / "theirs";
  const fs::path secondName = theirs / DirectoryFileName;
  const fs::path mine = Open() / "mine";
  const fs::path moved = Open() / "moved";
  ASSERT_TRUE(RunAsNobody([&] { return ::mkdir(theirs.c_str(), 0755) == 0; }));
  const std::string oldBytes = DirectoryBytes(SmallDirectory(2, "Old"));
  struct Case {
    const char* name;
    fs::path file;
    fs::path linkAtSave;  // empty: his own folder in place of mine
    WhenChanged whenChanged;
    SaveError refused;
  };
  for (const Case& c : {Case{"to a new file, to replace", Open() / DirectoryFileName, cron,
                             WhenChanged::Replace, SaveError::LinkNotFollowed},
                        Case{"to root's secret, to replace", Open() / DirectoryFileName,
                             SecretFile(), WhenChanged::Replace, SaveError::LinkNotFollowed},
                        Case{"to a second name of the file", Open() / DirectoryFileName, secondName,
                             WhenChanged::Refuse, SaveError::LinkNotFollowed},
                        Case{"his folder for mine, to replace",
                             mine / DirectoryFileName,
                             {},
                             WhenChanged::Replace,
                             SaveError::Elsewhere}}) {
    SCOPED_TRACE(c.name);
    fs::create_directory(mine);
    WriteFile(c.file, oldBytes);
    // Open to every user, so that the other user may link it elsewhere.
    ASSERT_EQ(::chmod(c.file.c_str(), 0666), 0);
    DirectoryFile directoryFile(c.file, LoadRules::TextMode);
    ASSERT_EQ(directoryFile.Load().State, FileState::Read);
    ASSERT_TRUE(RunAsNobody([&] {
      if (c.linkAtSave.empty())
        return ::rename(mine.c_str(), moved.c_str()) == 0 && ::mkdir(mine.c_str(), 0777) == 0;
      return (c.linkAtSave != secondName || ::link(c.file.c_str(), secondName.c_str()) == 0) &&
             ::unlink(c.file.c_str()) == 0 && ::symlink(c.linkAtSave.c_str(), c.file.c_str()) == 0;
    }));
    const SaveResult saved = directoryFile.Save(SmallDirectory(3, "Root"), c.whenChanged);
    EXPECT_EQ(saved.Error, c.refused) << saved.Message();
    EXPECT_FALSE(fs::exists(fs::symlink_status(cron)));
    EXPECT_EQ(ReadFile(SecretFile()), Secret);
    if (c.linkAtSave == secondName) {
      EXPECT_EQ(ReadFile(secondName), oldBytes);
    }
    if (c.linkAtSave.empty()) {
      EXPECT_EQ(ReadFile(moved / DirectoryFileName), oldBytes);
      EXPECT_FALSE(fs::exists(c.file));
    }
    fs::remove(Open() / DirectoryFileName);
    fs::remove(secondName);
    fs::remove_all(mine);
    fs::remove_all(moved);
  }
}

// The lock that keeps two programs' saves apart can be taken by anyone
// who may read the file, and held for ever: the save waits for it only a
// few seconds, then fails as for a file in use, the file whole. It names
// the process, whose name, which its owner chose, cannot drive a terminal.
TEST_F(SharedFolder, ALockHeldByAnotherUserKeepsTheSaveWaitingOnlyAWhile) {
  const fs::path file = Sticky() / DirectoryFileName;
  const std::string oldBytes = DirectoryBytes(SmallDirectory(2, "Old"));
  WriteFile(file, oldBytes);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  const LockHolder other([&] {
    ::prctl(PR_SET_NAME, "\x1b]2;held\a");
    return testing::BecomeNobody() ? ::open(file.c_str(), O_RDONLY) : -1;
  });
  ASSERT_TRUE(other.Holds());
  const std::string holder =
      "process " + std::to_string(other.Id()) + " (?]2;held?) of user nobody";
  EXPECT_TRUE(ReturnsWithin(20, [&] {
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    if (directoryFile.Load().State != FileState::Read) return false;
    const SaveResult saved = directoryFile.Save(SmallDirectory(3, "Root"));
    return saved.Error == SaveError::InUse && saved.LockHolder == holder;
  }));
  EXPECT_EQ(ReadFile(file), oldBytes);
  EXPECT_FALSE(NewFileLeftBeside(file));
}

// Names planted where the save puts its new file: folders named as the
// saves of every process near this one would name theirs, and names that
// look like this save's own. None of them stops the save, and none of
// them is taken away.
TEST_F(SharedFolder, PlantedNamesDoNotStopTheSave) {
  const fs::path file = Sticky() / DirectoryFileName;
  WriteFile(file, DirectoryBytes(SmallDirectory(2, "Old")));
  const pid_t self = ::getpid();
  const pid_t first = std::max(1, self - 1500);
  const pid_t last = self + 1500;
  ASSERT_TRUE(RunAsNobody([&] {
    std::mt19937_64 random(self);
    bool planted = true;
    for (pid_t process = first; process < last; ++process) {
      const std::string saving = file.string() + ".saving." + std::to_string(process);
      char guess[17];
      std::snprintf(guess, sizeof guess, "%016llx", static_cast<unsigned long long>(random()));
      planted = planted && ::mkdir((saving + "-0").c_str(), 0755) == 0 &&
                ::mkdir((saving + "-" + guess).c_str(), 0755) == 0;
    }
    return planted;
  }));
  DirectoryFile directoryFile(file, LoadRules::TextMode);
  ASSERT_EQ(directoryFile.Load().State, FileState::Read);
  const Directory next = SmallDirectory(3, "New");
  const SaveResult saved = directoryFile.Save(next);
  ASSERT_TRUE(saved.Ok()) << saved.Message();
  EXPECT_EQ(ReadFile(file), DirectoryBytes(next));
  int left = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Sticky()))
    left += entry.is_directory() && OwnerOf(entry.path()) == Nobody;
  EXPECT_EQ(left, 2 * (last - first));
}

// A name that is taken when the save makes it is given up for another; a
// folder where every name is taken fails the save, after a bounded number
// of names, and the old file stays.
TEST(TakenNames, AreGivenUpForNewOnesABoundedNumberOfTimes) {
  TemporaryFolder folder;
  const std::string oldBytes = DirectoryBytes(SmallDirectory(2, "Old"));
  for (Persistence persistence : {Persistence::Once, Persistence::FromThenOn}) {
    SCOPED_TRACE(::testing::PrintToString(persistence));
    WriteFile(folder.File(), oldBytes);
    FaultyFileSystem fileSystem(SaveStep::Create, EEXIST, persistence);
    DirectoryFile file(folder.File(), LoadRules::TextMode, fileSystem);
    (void)file.Load();
    const SaveResult saved = file.Save(SmallDirectory(1, "New"));
    int creates = 0;
    for (const std::string& call : fileSystem.Calls()) creates += call.rfind("create", 0) == 0;
    if (persistence == Persistence::Once) {
      EXPECT_TRUE(saved.Ok()) << saved.Message();
      EXPECT_EQ(creates, 2);
    } else {
      EXPECT_EQ(saved.Error, SaveError::Create);
      EXPECT_EQ(saved.SystemError, EEXIST);
      EXPECT_EQ(creates, 100);
      EXPECT_EQ(ReadFile(folder.File()), oldBytes);
    }
  }
}

// What a save removes before it writes: only the leftovers of its own
// kind, plain files of the user under names its saves make, whose save
// has ended. Files of other users, links, folders, other names and saves
// still running (their process alive, or their lock held) all stay.
TEST_F(SharedFolder, TheCleanupRemovesOnlyTheUsersOwnLeftovers) {
  const fs::path file = Sticky() / DirectoryFileName;
  WriteFile(file, DirectoryBytes(SmallDirectory(2, "Old")));
  const std::string saving = file.string() + ".saving";
  const std::string ended = saving + "." + std::to_string(EndedProcess());
  ASSERT_TRUE(RunAsNobody([&] {
    return ::close(::open((saving + ".by-nobody").c_str(), O_CREAT | O_WRONLY, 0644)) == 0 &&
           ::close(::open((ended + "-a0").c_str(), O_CREAT | O_WRONLY, 0644)) == 0 &&
           ::symlink(SecretFile().c_str(), (ended + "-a1").c_str()) == 0;
  }));
  WriteFile(saving + ".backup", "root's backup");
  WriteFile(saving + ".old", "root's old copy");
  WriteFile(Sticky() / "OTHER.DAT.saving.1-0", "another file's");
  fs::create_symlink(SecretFile(), ended + "-b1");
  fs::create_directory(ended + "-b2");

  // A save still running in another process: its file locked, under a
  // name of a process that has ended (a process of another namespace).
  const std::string locked = ended + "-b3";
  std::optional<LockHolder> running;
  running.emplace([&] { return ::open(locked.c_str(), O_CREAT | O_WRONLY, 0644); });
  ASSERT_TRUE(running->Holds());
  const std::string alive = saving + "." + std::to_string(running->Id()) + "-b4";
  WriteFile(alive, "a running save's");
  const std::vector<std::string> ownLeftovers = {saving, ended + "-b5",
                                                 ended + "-0123456789abcdef"};
  for (const std::string& leftover : ownLeftovers) WriteFile(leftover, "half a save");

  std::vector<fs::path> kept;
  for (const fs::directory_entry& entry : fs::directory_iterator(Sticky()))
    if (std::find(ownLeftovers.begin(), ownLeftovers.end(), entry.path().string()) ==
        ownLeftovers.end())
      kept.push_back(entry.path());
  DirectoryFile directoryFile(file, LoadRules::TextMode);
  (void)directoryFile.Load();
  const SaveResult saved = directoryFile.Save(SmallDirectory(3, "New"));
  EXPECT_TRUE(saved.Ok()) << saved.Message();

  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(Sticky()))
    found.push_back(entry.path());
  std::sort(kept.begin(), kept.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, kept);
  EXPECT_EQ(ReadFile(SecretFile()), Secret);
  EXPECT_EQ(ReadFile(saving + ".backup"), "root's backup");

  // Once that save has ended, its file is a leftover like any other.
  running.reset();
  (void)directoryFile.Load();
  ASSERT_TRUE(directoryFile.Save(SmallDirectory(3, "Next")).Ok());
  EXPECT_FALSE(fs::exists(locked));
  EXPECT_FALSE(fs::exists(alive));
}

// The user's data folder, where a rescue file goes that cannot go beside
// TLRCARD.DAT, named inside a sticky folder (XDG_DATA_HOME under /tmp): a
// link that another user put in its way leads the folders made for it
// nowhere (a rescue then goes on to the home folder).
TEST_F(SharedFolder, ALinkOfAnotherUserInTheWayOfTheDataFolderIsNotFollowed) {
  const fs::path data = Sticky() / "data";
  testing::ScopedVariable dataHome("XDG_DATA_HOME", data.string());
  Plant(Private(), data);
  EXPECT_EQ(MakeUserDataFolder(), EACCES);
  EXPECT_FALSE(fs::exists(Private() / "tellora"));
}

// A FIFO, a socket, a device and a folder in the file's place: the load
// returns at once with nothing read, as for a file that cannot be read,
// and the save keeps what is there.
TEST(SpecialFiles, NeverKeepTheLoadWaiting) {
  enum class Kind { Fifo, Socket, Device, Folder };
  for (Kind kind : {Kind::Fifo, Kind::Socket, Kind::Device, Kind::Folder}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TemporaryFolder folder;
    const fs::path file = folder.File();
    switch (kind) {
      case Kind::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); break;
      case Kind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", file.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        break;
      }
      case Kind::Device: fs::create_symlink("/dev/zero", file); break;
      case Kind::Folder: fs::create_directory(file); break;
    }
    for (LoadRules rules : {LoadRules::TextMode, LoadRules::Windows}) {
      EXPECT_TRUE(ReturnsWithin(2, [&] {
        DirectoryFile directoryFile(file, rules);
        const LoadResult loaded = directoryFile.Load();
        return loaded.State == FileState::Unreadable &&
               loaded.Directory == ParseDirectory("", rules) &&
               directoryFile.Save(SmallDirectory(1, "New")).Error == SaveError::NotReadAtStart;
      }));
    }
    EXPECT_FALSE(fs::is_regular_file(file));
  }
}

// Root saving another user's file in that user's own folder keeps its
// owner and group, so that he can still read his directory; a user who may
// not give the new file the old group still saves it whole, with the old
// mode.
TEST_F(SharedFolder, TheOwnerAndGroupOfTheFileAreKept) {
  const fs::path folder = root_ / "nobodys";
  const fs::path file = folder / DirectoryFileName;
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
  WriteFile(file, DirectoryBytes(SmallDirectory(2, "Old")));
  ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  DirectoryFile byRoot(file, LoadRules::TextMode);
  ASSERT_EQ(byRoot.Load().State, FileState::Read);
  const Directory next = SmallDirectory(3, "Root");
  const SaveResult saved = byRoot.Save(next);
  ASSERT_TRUE(saved.Ok()) << saved.Message();
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, Nobody);
  EXPECT_EQ(status.st_gid, Nobody);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_TRUE(RunAsNobody([&] {
    DirectoryFile own(file, LoadRules::TextMode);
    return own.Load().Directory == next;
  }));

  // Root's group, which user 65534 is not in.
  ASSERT_EQ(::chown(file.c_str(), Nobody, 0), 0);
  const Directory mine = SmallDirectory(1, "Nobody");
  EXPECT_TRUE(RunAsNobody([&] {
    DirectoryFile own(file, LoadRules::TextMode);
    (void)own.Load();
    return own.Save(mine).Ok();
  }));
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(ReadFile(file), DirectoryBytes(mine));
  EXPECT_EQ(status.st_uid, Nobody);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_FALSE(NewFileLeftBeside(file));
}

// Another user's file in a folder that others may change may have been put
// there to read what goes into it: root does not save into it, whatever
// its mode, and the file stays his, as it was.
TEST_F(SharedFolder, RootDoesNotSaveIntoAnotherUsersFileInAFolderOthersMayChange) {
  const fs::path group = root_ / "group";
  fs::create_directory(group);
  ASSERT_EQ(::chown(group.c_str(), 0, Nobody), 0);
  ASSERT_EQ(::chmod(group.c_str(), 02775), 0);
  for (const fs::path& folder : {Sticky(), Open(), group}) {
    SCOPED_TRACE(folder.filename().string());
    const fs::path file = folder / DirectoryFileName;
    ASSERT_TRUE(RunAsNobody([&] {
      const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
      return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
    }));
    DirectoryFile directoryFile(file, LoadRules::TextMode);
    ASSERT_EQ(directoryFile.Load().State, FileState::Read);
    const Directory session = SmallDirectory(1, "Root");
    const SaveResult saved = directoryFile.Save(session);
    EXPECT_EQ(saved.Error, SaveError::OthersFile) << saved.Message();
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_EQ(OwnerOf(file), Nobody);
    const RescueResult rescued = directoryFile.Rescue(session);
    ASSERT_TRUE(rescued.Kept());
    struct stat status {};
    ASSERT_EQ(::stat(rescued.Path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(rescued.Path), DirectoryBytes(session));
    fs::remove(file);
    fs::remove(rescued.Path);
  }
}

}  // namespace
}  // namespace tellora::reliability
