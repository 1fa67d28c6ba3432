// The hive on disk: where it lives, what other writers see, and what happens to a bad file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "HiveSandbox.h"
#include "platform/registry/Registry.h"

namespace platform {
namespace {

using HiveFileTest = HiveSandbox;
using testing::namesIn;
using testing::readText;

// Masks off the file type bits, so the result compares directly with an octal mode such as 0600. A
// failed stat is recorded as a test failure and gives 0, as `st` starts zeroed.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A value of Software\VEXLO\SaveInfo as a child process reads it (modulo 200), -1 on failure.
int valueInChild(const char* name) {
    // The child inherits a copy of the parent's memory, the parsed hive included, so it answers
    // correctly only if the store notices by itself what has changed on disk since.
    const pid_t pid = ::fork();
    if (pid == 0) {
        RegKey other;
        std::uint32_t number = 0;
        const bool read = RegKey::open(Hive::CurrentUser, "Software\\VEXLO\\SaveInfo", Access::Read, other) ==
                              RegStatus::Ok &&
                          other.queryDword(name, number) == RegStatus::Ok;
        ::_exit(read ? static_cast<int>(number % 200) : 255);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit status carries only 8 bits, hence the modulo: 1234 comes back as 34, and results of
    // 0 to 199 cannot collide with 255, the mark of a failed read. A child ended by a signal gives
    // -1 as well.
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

TEST_F(HiveFileTest, FindsTheHiveFilesThroughTheEnvironment) {
    EXPECT_EQ(hiveFile(Hive::CurrentUser), userFile());
    // Copied into a string because the pointer from getenv need not stay valid once the
    // environment is changed below.
    const std::string savedConfigHome = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::unsetenv("VEXLO_USER_REGISTRY");
    ::unsetenv("VEXLO_MACHINE_REGISTRY");
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    // The two VEXLO variables take precedence, so these fallbacks show only after both are unset.
    EXPECT_EQ(hiveFile(Hive::CurrentUser), "/somewhere/config/vexlo/user.reg");
    EXPECT_EQ(hiveFile(Hive::LocalMachine), "/etc/vexlo/machine.reg");
    ::setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
}

TEST_F(HiveFileTest, FirstKeyCreatesThePrivateFolderAndFile) {
    // Two folder levels are missing here, `config` and `vexlo`, so the first create has to make
    // both.
    const std::filesystem::path hive = folder / "config" / "vexlo" / "user.reg";
    ::setenv("VEXLO_USER_REGISTRY", hive.c_str(), 1);
    RegKey key;
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, "Software", Access::Read, key), RegStatus::NotFound);
    EXPECT_EQ(RegKey::remove(Hive::CurrentUser, "Software"), RegStatus::NotFound);
    // Looks at `config`, the upper of the two levels: neither a failed open nor a failed remove
    // may leave even a part of the path behind.
    EXPECT_FALSE(std::filesystem::exists(hive.parent_path().parent_path()));

    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\VEXLO", key), RegStatus::Ok);
    ASSERT_EQ(key.set("A", RegValue{std::uint32_t{1}}), RegStatus::Ok);
    EXPECT_EQ(modeOf(hive.parent_path()), 0700u);
    EXPECT_EQ(modeOf(hive), 0600u);
    // The lock file stays beside the hive after a change, while the temporary file has been
    // renamed away. There is no journal, because `set` replaces the whole file.
    EXPECT_EQ(namesIn(hive.parent_path()), (std::vector<std::string>{"user.reg", "user.reg.lock"}));

    // A mode the user gave the file stays.
    std::filesystem::permissions(hive, std::filesystem::perms(0640));
    // This change puts a new file in place of the old one, so the mode survives only if it is
    // carried over to the new file.
    ASSERT_EQ(key.set("A", RegValue{std::uint32_t{2}}), RegStatus::Ok);
    EXPECT_EQ(modeOf(hive), 0640u);
}

TEST_F(HiveFileTest, FilesOfKilledWritersAreRemovedAndNothingElse) {
    const std::filesystem::path hive = userFile();
    const std::filesystem::path dir = hive.parent_path();
    std::filesystem::create_directories(dir);
    // The child exits at once and is reaped below, which gives the pid of a process that is gone.
    // Without the wait it would remain as a zombie that still occupies its pid.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string name = hive.filename().string();
    const std::string killed = name + ".tmp-" + std::to_string(gone);
    const std::string killedJournal = name + ".journal.tmp-" + std::to_string(gone);
    const std::string running = name + ".tmp-" + std::to_string(::getppid());  // a writer that still runs
    // Two leftovers of the dead process, for the hive and for its journal, and three files to
    // keep: a living process's, one whose suffix is not a pid, and one that belongs to another
    // hive.
    for (const std::string& file :
         {killed, killedJournal, running, name + ".tmp-x1", std::string("other.reg.tmp-") + std::to_string(gone)})
        testing::writeText(dir / file, "half a hive");

    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\VEXLO", key), RegStatus::Ok);
    // Names are counted one by one rather than compared as a list, since the folder now also holds
    // the files that the create itself made.
    std::vector<std::string> left = namesIn(dir);
    EXPECT_EQ(std::count(left.begin(), left.end(), killed), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), killedJournal), 0);
    for (const std::string& kept : {running, name + ".tmp-x1", std::string("other.reg.tmp-") + std::to_string(gone)})
        EXPECT_EQ(std::count(left.begin(), left.end(), kept), 1) << kept;
}

TEST_F(HiveFileTest, SeesWhatOtherWritersDid) {
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\VEXLO", key), RegStatus::Ok);
    ASSERT_EQ(key.set("SaveNumber", RegValue{std::uint32_t{1}}), RegStatus::Ok);
    std::uint32_t number = 0;
    ASSERT_EQ(key.queryDword("SaveNumber", number), RegStatus::Ok);

    // Same size, written within the same clock tick: only the file's identity tells it apart.
    std::string text = readText(userFile());
    // 14 is the length of "dword:00000001", and the replacement is just as long, so the file size
    // does not change.
    text.replace(text.find("dword:00000001"), 14, "dword:00000002");
    replaceText(userFile(), text);
    ASSERT_EQ(key.queryDword("SaveNumber", number), RegStatus::Ok);
    EXPECT_EQ(number, 2u);

    ASSERT_EQ(key.set("Other", RegValue{std::uint32_t{3}}), RegStatus::Ok);
    text = readText(userFile());
    // The 2 must survive: a change that started from the hive in memory instead of the file on
    // disk would write the 1 back. The new value comes after the existing one, in the order of
    // creation.
    EXPECT_NE(text.find("\"SaveNumber\"=dword:00000002\n\"Other\"=dword:00000003\n"), std::string::npos) << text;

    std::filesystem::remove(userFile());
    // A missing file is an empty hive, so the key is gone too; the value still held in memory must
    // not be returned.
    EXPECT_EQ(key.queryDword("SaveNumber", number), RegStatus::NotFound);
}

TEST_F(HiveFileTest, OneSetKeepsTheFileInProportionToADeepKey) {
    std::string path;
    // Builds 5000 nested keys named "k", a path of 1 + 4999 * 2 = 9999 characters.
    for (int level = 0; level < 5000; ++level) path += level ? "\\k" : "k";
    const std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + path + "]\n\"Name\"=\"text\"\n\n";
    std::ofstream(userFile()) << text;

    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\VEXLO", key), RegStatus::Ok);
    ASSERT_EQ(key.set("A", RegValue{std::uint32_t{1}}), RegStatus::Ok);
    // The new key's section takes about 55 bytes, well within the 200. A section for every parent
    // of the deep key would add some 25 million characters, the sum of all the path lengths; keys
    // with nothing but sub-keys must therefore get none.
    EXPECT_LT(std::filesystem::file_size(userFile()), text.size() + 200);
    std::string name;
    ASSERT_EQ(RegKey::open(Hive::CurrentUser, path, Access::Read, key), RegStatus::Ok);
    EXPECT_EQ(key.queryString("Name", name), RegStatus::Ok);
}

// Values set often are appended to the journal beside the file, seen by every process, folded
// back into the file once it has grown, and void once the file they continue is replaced.
TEST_F(HiveFileTest, OftenSetValuesGoThroughTheJournal) {
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\VEXLO\\SaveInfo", key), RegStatus::Ok);
    ASSERT_EQ(key.set("SaveNumber", RegValue{0u}), RegStatus::Ok);
    struct stat before{}, after{};
    ASSERT_EQ(::stat(userFile().c_str(), &before), 0);
    ASSERT_EQ(key.setOften("SaveNumber", RegValue{1u}), RegStatus::Ok);
    // Another letter case still means the same value; the journal must not bring in a second one.
    ASSERT_EQ(key.setOften("savenumber", RegValue{2u}), RegStatus::Ok);
    ASSERT_EQ(::stat(userFile().c_str(), &after), 0);
    // Replacing the file by a rename would give it another inode, so an equal inode shows that
    // both changes went elsewhere.
    EXPECT_EQ(before.st_ino, after.st_ino) << "the hive file was rewritten";
    const std::filesystem::path journal = userFile().string() + ".journal";
    EXPECT_TRUE(std::filesystem::exists(journal));

    // Another process sees the journal's value under the stored name.
    EXPECT_EQ(valueInChild("SaveNumber"), 2);

    // A grown journal is folded into a new file, which then holds the value itself.
    std::uint32_t number = 0;
    // Stops only right after a call that folded the journal, so the last value written, `number -
    // 1`, is then in the hive file itself. If a fold comes before 10, the loop goes on with a new
    // journal.
    for (number = 3; std::filesystem::exists(journal) || number < 10; ++number) {
        ASSERT_EQ(key.setOften("SaveNumber", RegValue{number}), RegStatus::Ok);
        // Bounds the loop, which would otherwise run forever if no fold ever happened.
        ASSERT_LT(number, 5000u) << "the journal is never folded";
    }
    char line[64];
    // Eight lowercase hex digits, as the hive writer puts them: 300 is looked for as
    // dword:0000012c.
    std::snprintf(line, sizeof line, "\"SaveNumber\"=dword:%08x\n", number - 1);
    EXPECT_NE(readText(userFile()).find(line), std::string::npos) << readText(userFile());
    EXPECT_EQ(valueInChild("SaveNumber"), static_cast<int>((number - 1) % 200));

    // A hive file replaced by hand voids the journal that continued the old one.
    ASSERT_EQ(key.setOften("SaveNumber", RegValue{7u}), RegStatus::Ok);
    replaceText(userFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VEXLO\\SaveInfo]\n\"SaveNumber\"=dword:00000063\n\n");
    // Hex 63 is 99, which the modulo 200 leaves as it is. A 7 here would mean that the old journal
    // was applied to the new file.
    EXPECT_EQ(valueInChild("SaveNumber"), 99);
    ASSERT_EQ(key.queryDword("SaveNumber", number), RegStatus::Ok);
    EXPECT_EQ(number, 99u);
}

// A journal counts where its complete first line names the hive file as it is: until that line
// is complete it is nobody's, and one naming another version gives way to the next writer's.
TEST_F(HiveFileTest, AJournalCountsWhereItsFirstLineNamesTheFile) {
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\VEXLO\\SaveInfo", key), RegStatus::Ok);
    ASSERT_EQ(key.set("SaveNumber", RegValue{1u}), RegStatus::Ok);
    struct stat hive{};
    ASSERT_EQ(::stat(userFile().c_str(), &hive), 0);
    // Inode, size and modification time identify one version of the hive file. The nanoseconds
    // carry no leading zeros, and the text must match the store's own header byte for byte, as the
    // last check compares the whole journal.
    const std::string header = "; journal of " + std::to_string(hive.st_ino) + ' ' + std::to_string(hive.st_size) +
                               ' ' + std::to_string(hive.st_mtim.tv_sec) + '.' + std::to_string(hive.st_mtim.tv_nsec) +
                               '\n';
    // One journal record: the key's section heading, the value and a blank line. The seven zeros
    // are fixed, so `number` must be a single digit.
    const auto record = [](int number) {
        return "[HKEY_CURRENT_USER\\Software\\VEXLO\\SaveInfo]\n\"SaveNumber\"=dword:0000000" + std::to_string(number) +
               "\n\n";
    };
    const auto number = [&key] {
        std::uint32_t stored = 0;
        EXPECT_EQ(key.queryDword("SaveNumber", stored), RegStatus::Ok);
        return stored;
    };
    const std::filesystem::path journal = userFile().string() + ".journal";

    // Twelve characters are just "; journal of", without the file's identity or a line end, so the
    // hive file's own 1 still counts.
    std::ofstream(journal) << header.substr(0, 12);
    EXPECT_EQ(number(), 1u);
    // Completes the header, then adds one whole record and the start of another. The hive file is
    // untouched, so the reader has to notice that the journal alone has changed.
    std::ofstream(journal, std::ios::app) << header.substr(12) << record(7) << "[HKEY_CURRENT_USER";
    EXPECT_EQ(number(), 7u);  // the torn record at the end does not count
    EXPECT_EQ(valueInChild("SaveNumber"), 7);

    replaceText(journal, "; journal of 1 2 3.4\n" + record(9));
    // The first line names some other file version, so the 9 is ignored although its record is
    // complete.
    EXPECT_EQ(number(), 1u);
    EXPECT_EQ(valueInChild("SaveNumber"), 1);
    ASSERT_EQ(key.setOften("SaveNumber", RegValue{2u}), RegStatus::Ok);
    EXPECT_EQ(valueInChild("SaveNumber"), 2);
    struct stat after{};
    ASSERT_EQ(::stat(userFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, hive.st_ino) << "the hive file was rewritten";
    // The foreign journal was replaced, not continued: the header names the present file and the
    // record with 9 is gone.
    EXPECT_EQ(readText(journal), header + record(2));
}

TEST_F(HiveFileTest, ABatchWritesItsValuesTogetherOrNotAtAll) {
    RegBatch refused(Hive::CurrentUser);
    refused.set("Software\\VEXLO\\A", "Fine", RegValue{std::uint32_t{1}});
    // The bad name comes second on purpose: checking names only while writing would already have
    // stored the first value.
    refused.set("Software\\VEXLO\\B", "line\nbreak", RegValue{std::uint32_t{2}});
    EXPECT_EQ(refused.commit(), RegStatus::BadArgument);
    EXPECT_FALSE(std::filesystem::exists(userFile()));

    RegBatch batch(Hive::CurrentUser);
    batch.set("Software\\VEXLO\\A", "Number", RegValue{std::uint32_t{1}});
    batch.set("Software\\VEXLO\\B", "Text", RegValue{std::string("b")});
    // Repeats the first write in another letter case. The later data wins, while key and value
    // keep the names they were created with, so the file shows "Number" with 2 and no second
    // entry.
    batch.set("software\\vexlo\\a", "NUMBER", RegValue{std::uint32_t{2}});
    ASSERT_EQ(batch.commit(), RegStatus::Ok);
    // Software and VEXLO hold only sub-keys, so they have no sections of their own.
    EXPECT_EQ(readText(userFile()),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software\\VEXLO\\A]\n\"Number\"=dword:00000002\n\n"
              "[HKEY_CURRENT_USER\\Software\\VEXLO\\B]\n\"Text\"=\"b\"\n\n");

    // Values as they are stored change nothing, so the file is not replaced.
    RegBatch same(Hive::CurrentUser);
    same.set("Software\\VEXLO\\A", "Number", RegValue{std::uint32_t{2}});
    struct stat before{}, after{};
    ASSERT_EQ(::stat(userFile().c_str(), &before), 0);
    ASSERT_EQ(same.commit(), RegStatus::Ok);
    ASSERT_EQ(::stat(userFile().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);

    // A hive that cannot be written fails the batch as a whole.
    std::filesystem::permissions(folder, std::filesystem::perms(0500));
    // The folder is now read-only, which prevents creating the new file beside the hive, whatever
    // the mode of the hive file itself.
    RegBatch denied(Hive::CurrentUser);
    denied.set("Software\\VEXLO\\C", "X", RegValue{std::uint32_t{3}});
    // The status is kept and checked only after the permissions are restored, so the folder is
    // writable again whatever the outcome.
    const RegStatus status = denied.commit();
    std::filesystem::permissions(folder, std::filesystem::perms(0700));
    if (::geteuid() != 0) {  // root writes into any folder
        EXPECT_EQ(status, RegStatus::AccessDenied);
    }
}

TEST_F(HiveFileTest, CorruptHiveIsMovedAsideAndReportedNeverOverwritten) {
    // The bad dword is on the fourth line, counting the header and the blank line, and the report
    // has to name that line.
    const std::string garbage = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VEXLO]\n\"Broken\"=dword:xyz\n";
    std::ofstream(userFile()) << garbage;

    ::testing::internal::CaptureStderr();
    RegKey key;
    // Even an open for reading moves the bad file aside; the hive then starts empty, hence
    // NotFound rather than an error.
    EXPECT_EQ(RegKey::open(Hive::CurrentUser, "Software\\VEXLO", Access::Read, key), RegStatus::NotFound);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(userFile().string()), std::string::npos) << report;
    EXPECT_NE(report.find("line 4"), std::string::npos) << report;
    EXPECT_NE(report.find("moved aside"), std::string::npos) << report;

    ASSERT_EQ(RegKey::create(Hive::CurrentUser, "Software\\VEXLO", key), RegStatus::Ok);
    ASSERT_EQ(key.set("Fresh", RegValue{std::uint32_t{1}}), RegStatus::Ok);

    // A second bad file in the same second gets a name of its own.
    std::ofstream(userFile()) << "not a hive";
    ::testing::internal::CaptureStderr();
    // `key` was opened earlier, but its path is looked up again in the hive that has just become
    // empty, and `set` does not create missing keys.
    EXPECT_EQ(key.set("Again", RegValue{std::uint32_t{1}}), RegStatus::NotFound);
    ::testing::internal::GetCapturedStderr();

    std::vector<std::string> corrupt;
    for (const std::string& name : namesIn(folder))
        if (name.rfind("user.reg.corrupt-", 0) == 0) corrupt.push_back(name);
    ASSERT_EQ(corrupt.size(), 2u);
    std::vector<std::string> contents = {readText(folder / corrupt[0]), readText(folder / corrupt[1])};
    std::vector<std::string> expected = {garbage, "not a hive"};
    // The order of the file names does not tell which file was moved first, so both sides are
    // sorted before comparing.
    std::sort(contents.begin(), contents.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

TEST_F(HiveFileTest, CorruptHiveThatCannotBeMovedIsLeftAlone) {
    const std::filesystem::path hive = folder / "machine.reg";
    std::ofstream(hive) << "garbage";
    // A directory cannot be opened for writing as a file, not even by root, so this blocks the
    // lock for every user, unlike a permission change.
    std::filesystem::create_directory(hive.string() + ".lock");  // so the hive cannot be locked

    ::testing::internal::CaptureStderr();
    RegKey key;
    // IoError, not NotFound: a caller must not take a hive that could not be read for an empty
    // one.
    EXPECT_EQ(RegKey::open(Hive::LocalMachine, "Software", Access::Read, key), RegStatus::IoError);
    EXPECT_EQ(RegKey::open(Hive::LocalMachine, "Software", Access::Read, key), RegStatus::IoError);
    EXPECT_EQ(RegKey::create(Hive::LocalMachine, "Software", key), RegStatus::IoError);
    const std::string report = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(report.find("left as it is"), std::string::npos) << report;
    // The first line break is also the last character, so the report is a single line although
    // three calls met the bad file.
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "reported once: " << report;
    EXPECT_EQ(readText(hive), "garbage");
}

}  // namespace
}  // namespace platform
