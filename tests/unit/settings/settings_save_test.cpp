// How a save of the piece's panel meets the real file system: file size limits, folders and files
// the user may not write, links and hard links, mode and owner, leftover temporaries. Where
// permissions matter the save runs in a child process that has given up root (as nobody), since
// root may write anything.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "../gui/piece_panel.h"
#include "settings_fixture.h"

namespace fs = std::filesystem;
using camp::gui_testing::PiecePanel;
using camp::settings_testing::ChildResult;
using camp::settings_testing::entriesIn;
using camp::settings_testing::ExecutableFolder;
using camp::settings_testing::inChild;
using camp::settings_testing::kStartDocument;
using camp::settings_testing::readFile;
using camp::settings_testing::writeFile;

namespace {

// Serves as both the user id and the group id in the cases below.
constexpr uid_t kNobody = 65534;
// 346 bytes, well past the 64-byte limit used below, so a write cut short cannot be mistaken for
// the whole document.
const std::string kPrevious = "<group><speed>1</speed><other>" + std::string(300, 'x') + "</other></group>";
// kPrevious saved over with the start values.
const std::string kPreviousSaved = "<?xml version=\"1.0\"?>\n<group>\n\t<speed>2.5</speed>\n\t<other>" +
                                   std::string(300, 'x') +
                                   "</other>\n\t<noise>0.255</noise>\n\t<trail>6.2</trail>\n"
                                   "\t<threshold>170</threshold>\n\t<capture_bg>0</capture_bg>\n</group>\n";

// Follows links, so for a linked settings.xml the result describes the target. A failure is
// recorded but does not stop the test, and the caller then gets a zeroed structure.
struct stat statOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

// Changes a link itself, not its target. The ASSERT leaves only this helper; the caller carries on
// after a failure.
void chownTo(const fs::path& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
}

// The names in the data folder that look like temporaries of settings.xml.
std::size_t temporariesIn(const fs::path& folder) {
  std::size_t n = 0;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test, and
  // each match adds 1. A name without the leading dot, such as settings.xml.tmp-1, is not counted.
  for (const auto& e : fs::directory_iterator(folder))
    n += e.path().filename().string().rfind(".settings.xml.tmp-", 0) == 0;
  return n;
}

// Runs table rows through one sequence: run lays out fresh folders, lets the row arrange its
// files, saves in a child process, then compares exit code, output, file content and leftover
// temporaries before the row's own check. The layout and the checks stay in the parent, which
// keeps its rights and limits whatever the child gives up.
class SettingsSave : public ExecutableFolder {
 protected:
  // The paths a case lays out: the data folder and a folder beside the executable's.
  struct Paths {
    fs::path data;
    fs::path settings;
    fs::path outside;
  };

  // Rows fill these fields by position, so a row with a check has to spell out everything before
  // it, while a short row leaves the rest at the defaults.
  struct Case {
    const char* what;
    std::function<void(const Paths&)> arrange;  // runs as root (or as the test's user)
    bool asNobody = false;                      // the save runs as nobody
    rlim_t fileSizeLimit = RLIM_INFINITY;
    const char* reason = nullptr;                  // the warning's reason when the save must fail
    // Read through links, so for a linked settings.xml this is the target's content, and a link
    // whose target is missing counts as absent.
    const std::string* content = &kStartDocument;  // settings.xml afterwards; nullptr: absent
    // The default does nothing, so run can call it without testing it; calling an empty
    // std::function would throw.
    std::function<void(const Paths&)> check = [](const Paths&) {};
  };

  // A fresh data folder and outside folder, root's, reachable by anyone.
  Paths freshFolders() {
    // Removing the folders also undoes a change of owner made by the previous row, since new ones
    // belong to the user running the test.
    std::error_code ec;
    fs::remove_all(dataDir(), ec);
    fs::remove_all(root_ / "outside", ec);
    fs::create_directories(dataDir());
    fs::create_directories(root_ / "outside");
    // mkdtemp creates root_ with mode 0700, which would keep nobody from reaching anything below
    // it. Setting the modes explicitly also makes them independent of the umask.
    for (const fs::path& p : {root_, exeDir_, dataDir(), root_ / "outside"}) ::chmod(p.c_str(), 0755);
    return {dataDir(), settingsPath(), root_ / "outside"};
  }

  // The child exits with 1 for a save that succeeded and 0 for one that failed, the reverse of the
  // shell convention. Codes 2 and 3 mean that the rights or the limit could not be set; run
  // expects only 0 or 1, so such a row fails instead of passing for the wrong reason.
  ChildResult saveInChild(const Case& c) {
    return inChild([&] {
      if (c.fileSizeLimit != RLIM_INFINITY) {
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
      }
      // The order matters: supplementary groups and group id go first, because once setuid has
      // given up root the process may no longer change them.
      if (c.asNobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
        return 2;
      return piece.panel.saveSettingsFile("settings.xml") ? 1 : 0;
    });
  }

  void run(const Case& c) {
    SCOPED_TRACE(c.what);
    const Paths paths = freshFolders();
    c.arrange(paths);
    const ChildResult child = saveInChild(c);
    // The exit code means something only if the child ended by itself. A child ended by a signal,
    // such as SIGXFSZ from the size limit, stops the row here.
    ASSERT_TRUE(WIFEXITED(child.status)) << "status " << child.status;
    EXPECT_EQ(WEXITSTATUS(child.status), c.reason ? 0 : 1);
    EXPECT_EQ(child.out, c.reason ? std::string("[warning] ofXml: Cannot save file \"data/settings.xml\": ") +
                                        c.reason + "\n"
                                  : "");
    if (c.content) {
      EXPECT_EQ(readFile(paths.settings), *c.content);
    } else {
      EXPECT_FALSE(fs::exists(paths.settings));
    }
    // Holds for every row, whether its save succeeded or failed.
    EXPECT_EQ(temporariesIn(paths.data), 0u);
    c.check(paths);
  }

  PiecePanel piece;
  // Read in the parent, before a child gives up its rights.
  const bool root_user = geteuid() == 0;
};

}  // namespace

TEST_F(SettingsSave, TableOfFileSystemCases) {
  const auto previousFile = [](const Paths& p) { writeFile(p.settings, kPrevious); };
  const auto onlySettings = [](const Paths& p) { EXPECT_EQ(entriesIn(p.data), 1u); };
  const Case cases[] = {
      {"a new file", [](const Paths&) {}},
      {"an old file", previousFile, false, RLIM_INFINITY, nullptr, &kPreviousSaved, onlySettings},
      {"the file size limit stops the write: the save fails and the old file stays", previousFile, false, 64,
       "File too large", &kPrevious, onlySettings},
      {"a link to a file: the file is written, the link kept",
       [](const Paths& p) {
         // An empty group gets all five elements appended, so the target ends up equal to
         // kStartDocument.
         writeFile(p.outside / "kept.xml", "<group/>");
         fs::create_symlink(p.outside / "kept.xml", p.settings);
       },
       false, RLIM_INFINITY, nullptr, &kStartDocument,
       [](const Paths& p) { EXPECT_TRUE(fs::is_symlink(p.settings)); }},
      {"a relative link to a file not made yet: the file is made, the link kept",
       [](const Paths& p) { fs::create_symlink("../../outside/made.xml", p.settings); }, false, RLIM_INFINITY,
       nullptr, &kStartDocument,
       [](const Paths& p) {
         // The link is relative to the folder holding it: from bin/data, two levels up lead to
         // root_, so the target is outside/made.xml below it. The link text has to stay as it was,
         // not be turned into an absolute path.
         EXPECT_TRUE(fs::is_symlink(p.settings));
         std::error_code ec;
         EXPECT_EQ(fs::read_symlink(p.settings, ec), "../../outside/made.xml");
         // symlink_status does not follow links, so this shows that made.xml is itself a regular
         // file.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p.outside / "made.xml")));
       }},
      {"a link into a folder that does not exist: nothing is made",
       [](const Paths& p) { fs::create_symlink(p.outside / "missing" / "made.xml", p.settings); }, false,
       RLIM_INFINITY, "No such file or directory", nullptr,
       [](const Paths& p) {
         // is_symlink looks at the link itself and holds although the target is missing, while the
         // absence check in run follows the link.
         EXPECT_TRUE(fs::is_symlink(p.settings));
         EXPECT_FALSE(fs::exists(p.outside / "missing"));
       }},
      {"a file with a second hard link: both names see the new document",
       [&](const Paths& p) {
         previousFile(p);
         fs::create_hard_link(p.settings, p.outside / "second.xml");
       },
       false, RLIM_INFINITY, nullptr, &kPreviousSaved,
       [](const Paths& p) {
         // Equal inode numbers and a link count of 2 mean the existing file was written into.
         // Renaming a new file over settings.xml would leave second.xml with the old content.
         EXPECT_EQ(readFile(p.outside / "second.xml"), kPreviousSaved);
         EXPECT_EQ(fs::hard_link_count(p.settings), 2u);
         EXPECT_EQ(statOf(p.settings).st_ino, statOf(p.outside / "second.xml").st_ino);
       }},
      {"the old file's mode is kept",
       [&](const Paths& p) {
         // Mode 0604 is uncommon, so a newly created file under an ordinary umask would not match
         // it by chance. The mask 07777 in the check drops the file type bits.
         previousFile(p);
         ::chmod(p.settings.c_str(), 0604);
       },
       false, RLIM_INFINITY, nullptr, &kPreviousSaved,
       [](const Paths& p) { EXPECT_EQ(statOf(p.settings).st_mode & 07777, 0604u); }},
  };
  // An ASSERT that fails inside run ends only that row; the following rows still run.
  for (const Case& c : cases) run(c);
}

TEST_F(SettingsSave, TableOfCasesWherePermissionsMatter) {
  if (!root_user) GTEST_SKIP() << "laying out files of other owners needs root";
  const auto previousFileOf = [](uid_t uid, gid_t gid, mode_t mode) {
    // Captures by copy, because the returned function runs after the parameters of the outer call
    // are gone.
    return [=](const Paths& p) {
      writeFile(p.settings, kPrevious);
      chownTo(p.settings, uid, gid);
      ::chmod(p.settings.c_str(), mode);
    };
  };
  // Owning the folder lets nobody create and rename files in it. Without this step the folder
  // stays root's with mode 0755, and a save as nobody can only write into a file that already
  // exists.
  const auto folderOfNobody = [](const Paths& p) { chownTo(p.data, kNobody, kNobody); };
  const auto onlySettings = [](const Paths& p) { EXPECT_EQ(entriesIn(p.data), 1u); };
  // The first row saves as root, the others as nobody.
  const Case cases[] = {
      {"root saves nobody's file: its owner and mode are kept", previousFileOf(kNobody, kNobody, 0600), false,
       RLIM_INFINITY, nullptr, &kPreviousSaved,
       [](const Paths& p) {
         // A file newly created by root would belong to root, so keeping the owner takes an
         // explicit step during the save.
         const struct stat s = statOf(p.settings);
         EXPECT_EQ(s.st_uid, kNobody);
         EXPECT_EQ(s.st_gid, kNobody);
         EXPECT_EQ(s.st_mode & 07777, 0600u);
       }},
      {"nobody saves root's group-writable file in their own folder: group and mode kept, owner not",
       [&](const Paths& p) {
         folderOfNobody(p);
         previousFileOf(0, kNobody, 0664)(p);
       },
       true, RLIM_INFINITY, nullptr, &kPreviousSaved,
       [](const Paths& p) {
         // An ordinary user cannot give a file to root, so the replacement belongs to nobody. The
         // group can be kept because it is the saver's own.
         const struct stat s = statOf(p.settings);
         EXPECT_EQ(s.st_uid, kNobody);
         EXPECT_EQ(s.st_gid, kNobody);
         EXPECT_EQ(s.st_mode & 07777, 0664u);
       }},
      {"a read-only file in a folder the user may write: the save fails",
       [&](const Paths& p) {
         // Owning the folder would allow a rename over the read-only file, so the save has to
         // respect the file's own mode and not just rely on what the folder permits.
         folderOfNobody(p);
         previousFileOf(0, 0, 0444)(p);
       },
       true, RLIM_INFINITY, "Permission denied", &kPrevious, onlySettings},
      {"a folder the user may not write, holding a file they may: written in place",
       previousFileOf(kNobody, kNobody, 0644), true, RLIM_INFINITY, nullptr, &kPreviousSaved, onlySettings},
      {"a folder the user may not write, holding a file they may not: the save fails",
       previousFileOf(0, 0, 0644), true, RLIM_INFINITY, "Permission denied", &kPrevious, onlySettings},
      {"a folder the user may not write, holding no file: the save fails", [](const Paths&) {}, true,
       RLIM_INFINITY, "Permission denied", nullptr,
       [](const Paths& p) { EXPECT_TRUE(fs::is_empty(p.data)); }},
      {"written in place under a file size limit it would pass: the old file stays",
       previousFileOf(kNobody, kNobody, 0644), true, 64, "File too large", &kPrevious, onlySettings},
      {"a link, in a folder the user may not write, to a file they may: the file is written",
       [&](const Paths& p) {
         // The content check reads through the link, so kPreviousSaved is expected in the target
         // outside the data folder.
         writeFile(p.outside / "kept.xml", kPrevious);
         chownTo(p.outside / "kept.xml", kNobody, kNobody);
         fs::create_symlink(p.outside / "kept.xml", p.settings);
       },
       true, RLIM_INFINITY, nullptr, &kPreviousSaved,
       [](const Paths& p) { EXPECT_TRUE(fs::is_symlink(p.settings)); }},
  };
  for (const Case& c : cases) run(c);
}

TEST_F(SettingsSave, AFileSizeLimitNeitherEndsNorChangesTheProcess) {
  freshFolders();
  writeFile(settingsPath(), kPrevious);
  // Exit codes 10 to 13 tell which step went wrong. The expected end is none of them but death by
  // SIGXFSZ in the plain write.
  const ChildResult child = inChild([&] {
    // Another thread that would take a process-wide SIGXFSZ, were the signal sent to the process.
    int wake[2];
    if (pipe(wake) != 0) return 10;
    // Stays blocked in read until the byte is written below, so it is alive throughout the save.
    std::thread other([&] {
      char c;
      (void)!read(wake[0], &c, 1);
    });
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = piece.panel.saveSettingsFile("settings.xml");
    sigset_t mask;
    sigset_t pending;
    struct sigaction action {};
    // These three calls only query: the thread's blocked signals, the pending ones and the action
    // for SIGXFSZ. A save that suppresses the signal for its own write has to put all three back.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigpending(&pending);
    sigaction(SIGXFSZ, nullptr, &action);
    const bool unchanged =
        !sigismember(&mask, SIGXFSZ) && !sigismember(&pending, SIGXFSZ) && action.sa_handler == SIG_DFL;
    (void)!write(wake[1], "x", 1);
    // Joined before any return, since destroying a thread that is still joinable would terminate
    // the process.
    other.join();
    if (saved) return 11;
    if (!unchanged) return 12;
    // As before the save, a plain write past the limit still ends the process.
    const int fd = ::open((dataDir() / "plain").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // With a limit of 64 the first write of 100 bytes stores only 64. The second starts at the
    // limit, can store nothing and raises the signal, which is why two are needed.
    const std::string bytes(100, 'x');
    (void)!::write(fd, bytes.data(), bytes.size());
    (void)!::write(fd, bytes.data(), bytes.size());
    return 13;
  });
  // Death by signal skips the final flush in inChild, so the warning must already have left the
  // output buffer when the save returned.
  EXPECT_EQ(child.out, "[warning] ofXml: Cannot save file \"data/settings.xml\": File too large\n");
  ASSERT_TRUE(WIFSIGNALED(child.status)) << "exit status " << WEXITSTATUS(child.status);
  EXPECT_EQ(WTERMSIG(child.status), SIGXFSZ);
  EXPECT_EQ(readFile(settingsPath()), kPrevious);
  EXPECT_EQ(temporariesIn(dataDir()), 0u);
}

TEST_F(SettingsSave, LeftoverTemporariesAreRemovedUnlessStillBeingWritten) {
  freshFolders();
  const std::string full = std::string(kPrevious);
  for (const char* name : {".settings.xml.tmp-4242-0", ".settings.xml.tmp-Zq81zLp0aB2c"})
    writeFile(dataDir() / name, full);
  // Temporaries of another file, and names that only look alike, are not this save's.
  for (const char* name : {".other.xml.tmp-4242-0", "settings.xml.tmp-1", ".settings.xml.tmpx"})
    writeFile(dataDir() / name, full);

  // A live writer in another process holds a lock on its temporary until it is done.
  const fs::path live = dataDir() / ".settings.xml.tmp-LiveWriter01";
  // The writer reports on ready that it holds the lock; done keeps it alive until the parent
  // closes its end.
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // The lock is taken before the parent is told, so the save below cannot run while the
    // temporary is still unlocked.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
    (void)!::write(ready[1], "r", 1);
    char c;
    // The writer's own copy of the write end has to go, or its read would never see the end of the
    // pipe when the parent closes the other copy.
    close(done[1]);
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  // With this end closed, a writer that exits early makes the read below return 0 and fail the
  // assertion instead of hanging.
  close(ready[1]);
  close(done[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  EXPECT_TRUE(piece.panel.saveSettingsFile("settings.xml"));
  EXPECT_EQ(readFile(settingsPath()), kStartDocument);
  EXPECT_TRUE(fs::exists(live));
  EXPECT_FALSE(fs::exists(dataDir() / ".settings.xml.tmp-4242-0"));
  EXPECT_FALSE(fs::exists(dataDir() / ".settings.xml.tmp-Zq81zLp0aB2c"));
  // settings.xml, the live temporary and the three names that are not this save's.
  EXPECT_EQ(entriesIn(dataDir()), 5u);

  // Once that writer is gone (ended or killed, its lock goes with it), the next save removes it.
  close(done[1]);
  int status = 0;
  // Waiting first makes sure the writer has ended and its lock is released before the next save
  // looks.
  waitpid(writer, &status, 0);
  EXPECT_TRUE(piece.panel.saveSettingsFile("settings.xml"));
  EXPECT_FALSE(fs::exists(live));
  EXPECT_EQ(entriesIn(dataDir()), 4u);
  close(ready[0]);
}

TEST_F(SettingsSave, SavesKilledAtRandomLeaveTheOldOrTheNewFileAndTheNextSaveClearsUp) {
  freshFolders();
  // A large file, so that a good share of the kills land while a temporary is being written.
  const std::string big(2 << 20, 'x');
  writeFile(settingsPath(), "<group><other>" + big + "</other></group>");
  // The element other was in the file first and keeps its place; the five controls follow in panel
  // order. Only the speed differs between the two documents.
  auto documentWith = [&](const char* speed) {
    return "<?xml version=\"1.0\"?>\n<group>\n\t<other>" + big + "</other>\n\t<speed>" + speed +
           "</speed>\n\t<noise>0.255</noise>\n\t<trail>6.2</trail>\n\t<threshold>170</threshold>\n"
           "\t<capture_bg>0</capture_bg>\n</group>\n";
  };
  // This first save brings the handwritten file into the saved form, so from here on the file
  // equals the document with speed 1.
  piece.speedSlider = 1.f;
  ASSERT_TRUE(piece.panel.saveSettingsFile("settings.xml"));
  const std::string one = documentWith("1");
  const std::string two = documentWith("2");
  // The fixed seed repeats the same delays on each run, 2000 to 21999 microseconds, but what a
  // kill interrupts still depends on the machine.
  std::mt19937 random(108);
  int leftBehind = 0;
  for (int round = 0; round < 12; ++round) {
    const pid_t saver = fork();
    if (saver == 0) {
      // Ends only through the kill. Even rounds write speed 2 and odd ones speed 1, so the first
      // save already changes the file.
      for (int i = 0;; ++i) {
        piece.speedSlider = i % 2 ? 1.f : 2.f;
        piece.panel.saveSettingsFile("settings.xml");
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
    kill(saver, SIGKILL);
    int status = 0;
    // Once the child is reaped, nothing writes to the folder any more and its locks are gone, so
    // the file can be judged and cleared up.
    waitpid(saver, &status, 0);
    const std::string now = readFile(settingsPath());
    // Prints only the size on failure, as the content is over two million bytes.
    EXPECT_TRUE(now == one || now == two) << "round " << round << ": " << now.size() << " bytes";
    // Counted, not checked, because whether a kill lands in the middle of a write is a matter of
    // timing.
    leftBehind += int(temporariesIn(dataDir()));
    piece.speedSlider = 1.f;
    ASSERT_TRUE(piece.panel.saveSettingsFile("settings.xml"));
    EXPECT_EQ(temporariesIn(dataDir()), 0u) << "round " << round;
    // Puts the file back to the known document, so each round starts from the same state.
    EXPECT_EQ(readFile(settingsPath()), one);
  }
  std::printf("%d of 12 kills left a temporary, each removed by the next save\n", leftBehind);
}
