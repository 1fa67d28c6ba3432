/*
 * Maps an application's sections and entries to values under its own key in the current user's
 * hive. Each call builds the path, opens or creates the key and moves one value, so nothing is
 * cached between calls. Reads turn every failure into the fallback or an empty optional, and
 * writes reduce the status to true or false.
 */
#include "platform/registry/Registry.h"

namespace platform {

Profile::Profile(std::string company, std::string application)
    : company_(std::move(company)), application_(std::move(application)) {}

std::string Profile::sectionPath(std::string_view section) const {
    std::string path = "Software\\" + company_ + '\\' + application_;
    // Skipped for an empty section, since a trailing backslash would make an empty key name and
    // the path would be refused.
    if (!section.empty()) (path += '\\') += section;
    return path;
}

namespace {

bool openSection(const Profile& profile, std::string_view section, RegKey& key) {
    return RegKey::open(Hive::CurrentUser, profile.sectionPath(section), Access::Read, key) == RegStatus::Ok;
}

bool write(const Profile& profile, std::string_view section, std::string_view entry, const RegValue& value) {
    RegKey key;
    // Creating also opens an existing key, so the first write to a section needs no preparation.
    // The value is set only if that succeeded.
    return RegKey::create(Hive::CurrentUser, profile.sectionPath(section), key) == RegStatus::Ok &&
           key.set(entry, value) == RegStatus::Ok;
}

}  // namespace

std::uint32_t Profile::getInt(std::string_view section, std::string_view entry, std::uint32_t fallback) const {
    RegKey key;
    std::uint32_t value = 0;
    // The query runs only on an opened key. A stored 0 is returned as 0, not replaced by the
    // fallback.
    return openSection(*this, section, key) && key.queryDword(entry, value) == RegStatus::Ok ? value : fallback;
}

std::string Profile::getString(std::string_view section, std::string_view entry, std::string_view fallback) const {
    RegKey key;
    std::string value;
    return openSection(*this, section, key) && key.queryString(entry, value) == RegStatus::Ok ? value
                                                                                             : std::string(fallback);
}

std::optional<std::vector<std::uint8_t>> Profile::getBinary(std::string_view section, std::string_view entry) const {
    RegKey key;
    std::vector<std::uint8_t> value;
    // An optional keeps an empty stored block apart from a missing one.
    if (!openSection(*this, section, key) || key.queryBinary(entry, value) != RegStatus::Ok) return std::nullopt;
    return value;
}

bool Profile::writeInt(std::string_view section, std::string_view entry, std::uint32_t value) {
    return write(*this, section, entry, RegValue{value});
}

bool Profile::writeString(std::string_view section, std::string_view entry, std::string_view value) {
    // The variant holds a std::string, so the view has to be copied explicitly.
    return write(*this, section, entry, RegValue{std::string(value)});
}

bool Profile::writeBinary(std::string_view section, std::string_view entry, const std::vector<std::uint8_t>& value) {
    return write(*this, section, entry, RegValue{value});
}

}  // namespace platform
