/*
 * Encrypts byte strings into blocks laid out as marker, nonce, ciphertext and tag, and opens them
 * again. Both directions take their key from boundKey(), which reads the key file and hashes it
 * together with the user and machine ids. Sealing may create that file, opening may not. The key
 * is derived anew for each block rather than kept between calls, so a changed key file or machine
 * id takes effect at once.
 */
#include "platform/seal/Seal.h"

#include "platform/fs/FdIo.h"
#include "platform/fs/Paths.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

constexpr std::array<std::uint8_t, 8> kMarker = {'V', 'X', 'S', 'E', 'A', 'L', '0', '1'};
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
using Key = std::array<std::uint8_t, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

// Reads the key file: exactly 32 bytes in a regular file of this user that nobody else may read.
std::optional<Key> readKey(const std::string& path) {
    // With O_NOFOLLOW a symbolic link at this path fails to open. The checks below use the open
    // descriptor, so they concern the very file that is then read.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) return std::nullopt;
    struct stat info {};
    Key key{};
    // A permission bit for group or others rejects the file: 0644 & 077 leaves 044, while 0600
    // leaves 0.
    bool ok = ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
              (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(key.size()) &&
              readAll(fd.get(), key.data(), key.size()).bytes == key.size();
    if (!ok) {
        // A read that stopped early may have left part of the key in the buffer.
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

// Makes the key file once: the bytes go to a private file beside it, which is then linked
// under the final name. link() never replaces an existing file, so two processes that race
// here end up with the one key that won.
bool createKey(const std::string& path) {
    std::string folder = path.substr(0, path.rfind('/'));
    std::string parent = folder.substr(0, folder.rfind('/'));
    ::mkdir(parent.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    // The process id keeps the drafts of racing processes apart.
    std::string draft = path + ".new-" + std::to_string(::getpid());
    UniqueFd fd(::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd) return false;
    Key key{};
    randombytes_buf(key.data(), key.size());
    // The bytes must reach the disk before link() publishes them, or a crash could leave an
    // incomplete key under the final name.
    bool written = writeAll(fd.get(), key.data(), key.size()).ok() && ::fsync(fd.get()) == 0;
    sodium_memzero(key.data(), key.size());
    written = fd.close().ok() && written;
    // EEXIST counts as success because another process's key is then in place; the caller reads
    // that file instead of using the bytes made here.
    bool linked = written && (::link(draft.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(draft.c_str());
    return linked;
}

std::string machineId() {
    const char* file = std::getenv("VEXLO_MACHINE_ID_FILE");
    std::ifstream in(file && *file ? file : "/etc/machine-id");
    std::string id;
    std::getline(in, id);
    return id;
}

// The key of this user on this machine, derived from the key file.
std::optional<Key> boundKey(bool create) {
    if (sodium_init() < 0) return std::nullopt;
    const std::string path = sealKeyFile();
    std::optional<Key> file = readKey(path);
    // A file that exists but failed readKey() is left alone, since a new key could not open blocks
    // sealed with the old one.
    if (!file && create && ::access(path.c_str(), F_OK) != 0 && createKey(path)) file = readKey(path);
    if (!file) return std::nullopt;
    // This text is hash input: altering its wording gives another key, and blocks sealed earlier
    // no longer open.
    std::string binding = "vexlo-seal uid=" + std::to_string(::getuid()) + " machine=" + machineId();
    Key bound{};
    crypto_generichash(bound.data(), bound.size(), reinterpret_cast<const unsigned char*>(binding.data()),
                       binding.size(), file->data(), file->size());
    sodium_memzero(file->data(), file->size());
    return bound;
}

}  // namespace

std::string sealKeyFile() { return configHome() + "/vexlo/seal.key"; }

bool isSealed(std::span<const std::uint8_t> block) {
    return block.size() >= kMarker.size() && std::equal(kMarker.begin(), kMarker.end(), block.begin());
}

std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> plain) {
    std::optional<Key> key = boundKey(true);
    if (!key) return std::nullopt;
    std::vector<std::uint8_t> block(kMarker.begin(), kMarker.end());
    // Five plain bytes need 8 + 24 + 5 + 16 = 53 bytes.
    block.resize(kMarker.size() + kNonceSize + plain.size() + kTagSize);
    std::uint8_t* nonce = block.data() + kMarker.size();
    randombytes_buf(nonce, kNonceSize);
    unsigned long long sealedSize = 0;
    // The marker goes in as associated data: it stays readable, yet the tag covers it. The nonce
    // is stored in clear because unseal() needs it.
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceSize, &sealedSize, plain.data(), plain.size(),
                                               kMarker.data(), kMarker.size(), nullptr, nonce, key->data());
    sodium_memzero(key->data(), key->size());
    block.resize(kMarker.size() + kNonceSize + sealedSize);
    return block;
}

Unsealed unseal(std::span<const std::uint8_t> block) {
    Unsealed result;
    if (!isSealed(block)) {
        result.status = UnsealStatus::NotSealed;
        return result;
    }
    // The status is still the default, Refused. This check also keeps the subtraction of kTagSize
    // below from wrapping; 48 bytes, the sealed form of empty input, is the least that passes.
    if (block.size() < kMarker.size() + kNonceSize + kTagSize) return result;
    std::optional<Key> key = boundKey(false);
    if (!key) return result;
    const std::uint8_t* nonce = block.data() + kMarker.size();
    std::span<const std::uint8_t> sealed = block.subspan(kMarker.size() + kNonceSize);
    result.plain.resize(sealed.size() - kTagSize);
    unsigned long long plainSize = 0;
    int opened = crypto_aead_xchacha20poly1305_ietf_decrypt(result.plain.data(), &plainSize, nullptr, sealed.data(),
                                                            sealed.size(), kMarker.data(), kMarker.size(), nonce,
                                                            key->data());
    sodium_memzero(key->data(), key->size());
    if (opened != 0) {
        result.plain.clear();
        return result;
    }
    result.plain.resize(plainSize);
    result.status = UnsealStatus::Opened;
    return result;
}

}  // namespace platform
