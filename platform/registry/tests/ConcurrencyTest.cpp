// Several processes changing one hive at once through the store: no change may be lost.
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

// Runs in a child: steps the shared counter under the lock, and its own counter by a plain
// read and set (only this child writes it, but each set must keep the others' changes).
int stepCounters(int child, int rounds) {
    RegKey key;
    if (RegKey::open(Hive::CurrentUser, counters, Access::Write, key) != RegStatus::Ok) return 10;
    const std::string own = "Child" + std::to_string(child);
    for (int round = 0; round < rounds; ++round) {
        if (key.update("Shared", plusOne) != RegStatus::Ok) return 11;
        std::uint32_t number = 0;
        const RegStatus read = key.queryDword(own, number);
        if (read != RegStatus::Ok && read != RegStatus::NotFound) return 12;
        if (key.set(own, RegValue{number + 1}) != RegStatus::Ok) return 13;
    }
    return 0;
}

TEST_F(ConcurrencyTest, ProcessesSteppingCountersLoseNoStep) {
    constexpr int children = 4;
    constexpr int rounds = 150;
    RegKey key;
    ASSERT_EQ(RegKey::create(Hive::CurrentUser, counters, key), RegStatus::Ok);

    std::vector<pid_t> pids;
    for (int child = 0; child < children; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ::_exit(stepCounters(child, rounds));
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    std::uint32_t number = 0;
    ASSERT_EQ(key.queryDword("Shared", number), RegStatus::Ok);
    EXPECT_EQ(number, std::uint32_t{children * rounds});
    for (int child = 0; child < children; ++child) {
        ASSERT_EQ(key.queryDword("Child" + std::to_string(child), number), RegStatus::Ok);
        EXPECT_EQ(number, std::uint32_t{rounds}) << child;
    }
}

}  // namespace
}  // namespace platform
