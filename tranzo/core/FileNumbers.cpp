#include "tranzo/core/FileNumbers.h"

#include "tranzo/core/RegistryPaths.h"

namespace tranzo {
namespace {

using platform::RegKey;
using platform::RegStatus;

std::string_view keyOf(Mode mode) { return mode == Mode::Windowed ? kWindowedNumberKey : kSilentNumberKey; }

std::uint32_t nextAfter(Mode mode, const std::uint32_t* number) {
    if (!number || (mode == Mode::Windowed && *number == UINT32_MAX)) return 1;
    return *number + 1;
}

}  // namespace

FileNumberStore::~FileNumberStore() {
    if (!reserved_ || *reserved_ == used_ || !key_.isOpen()) return;
    // Not one's own to give back once another process stored a number meanwhile.
    (void)key_.update(kNumberValue, [this](const platform::RegValue* current, platform::RegValue& next) {
        const auto* number = current ? std::get_if<std::uint32_t>(&current->data) : nullptr;
        if (!number || *number != *reserved_) return false;
        next = platform::RegValue{used_};
        return true;
    });
}

std::uint32_t FileNumberStore::next() {
    // The numbers stored ahead are this run's own: a silent run is the only one of its kind, and
    // whoever reads the store meanwhile sees them as used. So they are taken without a look.
    if (holdsReserve_ && used_ < *reserved_) return used_ + 1;
    platform::RegValue stored;
    const bool found = (key_.isOpen() || RegKey::open(platform::Hive::CurrentUser, keyOf(mode_),
                                                      platform::Access::Write, key_) == RegStatus::Ok) &&
                       key_.query(kNumberValue, stored) == RegStatus::Ok;
    const auto* number = found ? std::get_if<std::uint32_t>(&stored.data) : nullptr;
    holdsReserve_ = number && reserved_ && *number == *reserved_;
    return nextAfter(mode_, holdsReserve_ ? &used_ : number);
}

bool FileNumberStore::commit(std::uint32_t used) {
    // Within the numbers stored ahead, nothing is stored; the wrap-around is never stored ahead.
    if (holdsReserve_ && used >= used_ && used <= *reserved_) {
        used_ = used;
        return true;
    }
    const std::uint32_t reserve = used <= UINT32_MAX - (ahead_ - 1) ? used + (ahead_ - 1) : used;
    // Through the store's journal, not as a new hive file each time.
    const platform::RegValue value{reserve};
    bool stored = false;
    if (key_.isOpen()) {
        const RegStatus status = key_.setOften(kNumberValue, value);
        stored = status == RegStatus::Ok;
        if (status == RegStatus::NotFound) key_ = RegKey();
    }
    // No key yet, or removed meanwhile: made afresh.
    if (!stored && !key_.isOpen())
        stored = RegKey::create(platform::Hive::CurrentUser, keyOf(mode_), key_) == RegStatus::Ok &&
                 key_.setOften(kNumberValue, value) == RegStatus::Ok;
    if (stored) {
        reserved_ = reserve;
        used_ = used;
        holdsReserve_ = true;
    } else {
        reserved_.reset();
        holdsReserve_ = false;
    }
    return stored;
}

std::uint32_t nextFileNumber(Mode mode) { return FileNumberStore(mode).next(); }

bool commitFileNumber(Mode mode, std::uint32_t used) { return FileNumberStore(mode, 1).commit(used); }

}  // namespace tranzo
