// Several processes changing one hive at once through the store: no change may be lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HiveSandbox.h"
#include "platform/registry/Registry.h"

namespace platform {
namespace {

using ConcurrencyTest = HiveSandbox;

constexpr const char* counters = "Software\\VEXLO\\Counters";

bool plusOne(const RegValue* current, RegValue& next) {
    const auto* number = current ? std::get_if<std::uint32_t>(&current->data) : nullptr;
    next.data = (number ? *number : 0u) + 1;
    return true;
}

// How a child steps the counters: every how many rounds the shared one, and in which rounds
// its own one goes through the journal (setOften) rather than a whole-file set.
struct Steps {
    int sharedEvery;
    int wholeSetEvery;  // 1: always a whole-file set
};

// Runs in a child: steps the shared counter under the lock, and its own counter by a plain
// read and set (only this child writes it, but each set must keep the others' changes).
int stepCounters(int child, int rounds, Steps steps) {
    RegKey key;
    if (RegKey::open(Hive::CurrentUser, counters, Access::Write, key) != RegStatus::Ok) return 10;
    const std::string own = "Child" + std::to_string(child);
    for (int round = 0; round < rounds; ++round) {
        if (round % steps.sharedEvery == 0 && key.update("Shared", plusOne) != RegStatus::Ok) return 11;
        std::uint32_t number = 0;
        const RegStatus read = key.queryDword(own, number);
        if (read != RegStatus::Ok && read != RegStatus::NotFound) return 12;
        const RegValue next{number + 1};
        if ((round % steps.wholeSetEvery == 0 ? key.set(own, next) : key.setOften(own, next)) != RegStatus::Ok) return 13;
    }
    return 0;
}

void stepInChildren(int children, int rounds, Steps steps) {
    const RegStatus removed = RegKey::remove(Hive::CurrentUser, counters);  // the counts of an earlier run
    ASSERT_TRUE(removed == RegStatus::Ok || removed == RegStatus::NotFound);
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, counters, key), RegStatus::Ok);

    std::vector<pid_t> pids;
    for (int child = 0; child < children; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ::_exit(stepCounters(child, rounds, steps));
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    std::uint32_t number = 0;
    ASSERT_EQ(key.queryDword("Shared", number), RegStatus::Ok);
    EXPECT_EQ(number, std::uint32_t(children * ((rounds + steps.sharedEvery - 1) / steps.sharedEvery)));
    for (int child = 0; child < children; ++child) {
        ASSERT_EQ(key.queryDword("Child" + std::to_string(child), number), RegStatus::Ok);
        EXPECT_EQ(number, std::uint32_t(rounds)) << child;
    }
}

TEST_F(ConcurrencyTest, ProcessesSteppingCountersLoseNoStep) { stepInChildren(4, 150, {1, 1}); }

// Mostly journal appends by several processes at once, folded in by the size limit, by the
// whole-file sets and by the shared counter's steps.
TEST_F(ConcurrencyTest, ProcessesJournalingCountersLoseNoStep) {
    stepInChildren(4, 150, {1, 3});
    stepInChildren(4, 600, {50, 17});
}

// A writer killed at any moment leaves the last value it was told was stored, or the one it
// was storing: never an older one, never a damaged hive.
TEST_F(ConcurrencyTest, AKilledWriterLeavesTheOldOrTheNewValue) {
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, counters, key), RegStatus::Ok);
    ASSERT_EQ(key.set("Number", RegValue{0u}), RegStatus::Ok);
    for (int attempt = 0; attempt < 20; ++attempt) {
        int confirmed[2];
        ASSERT_EQ(::pipe(confirmed), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(confirmed[0]);
            RegKey own;
            if (RegKey::open(Hive::CurrentUser, counters, Access::Write, own) != RegStatus::Ok) ::_exit(1);
            for (;;) {
                std::uint32_t number = 0;
                if (own.queryDword("Number", number) != RegStatus::Ok) ::_exit(2);
                if (own.setOften("Number", RegValue{number + 1}) != RegStatus::Ok) ::_exit(3);
                if (::write(confirmed[1], &number, sizeof number) != sizeof number) ::_exit(4);
            }
        }
        ::close(confirmed[1]);
        // Killed at a moment that moves through its work: some time after its first store.
        std::uint32_t got = 0;
        const bool stored = ::read(confirmed[0], &got, sizeof got) == sizeof got;
        if (stored) ::usleep(static_cast<useconds_t>(attempt * 700));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(stored) << "the child stopped before its first store, status " << status;
        std::uint32_t last = got + 1;  // the child read `got` and had stored got + 1
        while (::read(confirmed[0], &got, sizeof got) == sizeof got) last = got + 1;
        ::close(confirmed[0]);

        std::uint32_t number = 0;
        ASSERT_EQ(key.queryDword("Number", number), RegStatus::Ok) << attempt;
        EXPECT_TRUE(number == last || number == last + 1) << "stored " << number << ", confirmed " << last;
    }
}

}  // namespace
}  // namespace platform
