/*
 * Exercises sealing against a key file and a machine id that live in a scratch folder, reached
 * through the two environment variables the code reads. The tests seal a block, then change the
 * block, the machine id or the key file and check which status or failure results.
 */
#include "platform/seal/Seal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/TestFiles.h"

namespace platform {
namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScratchFolder;

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class SealTest : public ::testing::Test {
protected:
    // The order of these members matters: the folder must exist before the variables point into
    // it, and it is removed only after they are restored.
    ScratchFolder home;
    ScopedEnv config{"XDG_CONFIG_HOME", home / "config"};
    ScopedEnv machine{"VEXLO_MACHINE_ID_FILE", home / "machine-id"};
    void SetUp() override { writeText(home / "machine-id", "0123456789abcdef0123456789abcdef\n"); }
};

TEST_F(SealTest, RoundTripMakesOnePrivateKeyAndHidesThePlainText) {
    auto plain = bytes("PPP_PASSWORD=secret\r\n");
    auto block = seal(plain);
    ASSERT_TRUE(block);
    EXPECT_TRUE(isSealed(*block));
    EXPECT_EQ(std::search(block->begin(), block->end(), plain.begin(), plain.end()), block->end());

    struct stat info {};
    ASSERT_EQ(::stat(sealKeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    auto key = fileBytes(sealKeyFile());

    auto again = seal(plain);  // the same key serves; a fresh nonce makes other bytes
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *block);
    EXPECT_EQ(fileBytes(sealKeyFile()), key);

    Unsealed opened = unseal(*block);
    EXPECT_EQ(opened.status, UnsealStatus::Opened);
    EXPECT_EQ(opened.plain, plain);

    // Empty input gives a block of marker, nonce and tag alone, the shortest one that unseal()
    // tries to decrypt.
    auto empty = seal({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(unseal(*empty).status, UnsealStatus::Opened);
    EXPECT_TRUE(unseal(*empty).plain.empty());
}

TEST_F(SealTest, BlocksWithoutTheMarkerAreTheOlderForm) {
    EXPECT_EQ(unseal(bytes("\x01\x02 scrambled only")).status, UnsealStatus::NotSealed);
    EXPECT_EQ(unseal({}).status, UnsealStatus::NotSealed);
}

TEST_F(SealTest, BlocksRefusedElsewhereOrDamaged) {
    auto block = *seal(bytes("FTP_PASSWORD=x"));

    auto damaged = block;
    // The last byte belongs to the authentication tag, so one flipped bit is enough to fail the
    // decryption.
    damaged.back() ^= 1;
    EXPECT_EQ(unseal(damaged).status, UnsealStatus::Refused);
    // Twelve bytes hold the marker and four bytes of the nonce, so the length check refuses them
    // before the key is read.
    std::vector<std::uint8_t> cut(block.begin(), block.begin() + 12);
    EXPECT_EQ(unseal(cut).status, UnsealStatus::Refused);

    // The machine id is read on each call, so the change takes effect within this process. Putting
    // the old id back shows that the block itself was intact.
    writeText(home / "machine-id", "ffffffffffffffffffffffffffffffff\n");
    EXPECT_EQ(unseal(block).status, UnsealStatus::Refused);
    writeText(home / "machine-id", "0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(unseal(block).status, UnsealStatus::Opened);

    std::filesystem::remove(sealKeyFile());  // key lost: refused, and no new key is made by reading
    Unsealed lost = unseal(block);
    EXPECT_EQ(lost.status, UnsealStatus::Refused);
    EXPECT_TRUE(lost.plain.empty());
    EXPECT_FALSE(std::filesystem::exists(sealKeyFile()));
}

TEST_F(SealTest, AnUnusableKeyFileIsNeverReplaced) {
    // writeText() here creates no folders, and no seal() has run yet to make them.
    std::filesystem::create_directories(home / "config/vexlo");
    // Five bytes instead of 32; the mode is then set to 0600 so that the size is the reason for
    // the failure.
    writeText(sealKeyFile(), "short");
    ::chmod(sealKeyFile().c_str(), 0600);
    EXPECT_FALSE(seal(bytes("x")));
    EXPECT_EQ(fileBytes(sealKeyFile()), bytes("short"));

    std::filesystem::remove(sealKeyFile());
    // A valid key is made first, which leaves the mode as the only thing wrong in the next call.
    ASSERT_TRUE(seal(bytes("x")));
    ::chmod(sealKeyFile().c_str(), 0644);  // readable by others: not trusted
    EXPECT_FALSE(seal(bytes("x")));
}

}  // namespace
}  // namespace platform
