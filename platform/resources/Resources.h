#pragma once
// Run-time access to a program's numbered resources in one language. Every lookup is a hash
// lookup into constant tables; a missing id answers an empty text, an empty image or nullptr.
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include "platform/resources/Bundle.h"
#include "platform/resources/Templates.h"

namespace platform {

class Resources {
public:
    // The tables of `bundle` in the language that serves `locale` (a tag such as "ja" or a
    // locale value such as "de_DE.UTF-8"), else in the bundle's base language.
    Resources(const ResourceBundle& bundle, std::string_view locale);

    // This program's resources in the user's language (Language.h); decided once per process.
    static const Resources& forProgram();

    std::string_view language() const { return language_; }
    std::span<const std::string_view> languages() const { return bundle_->languageTags; }

    std::string_view string(unsigned id) const;  // NUL-terminated behind the view
    const DialogTemplate* dialog(unsigned id) const;
    const MenuTemplate* menu(unsigned id) const;
    std::span<const std::uint8_t> bitmap(unsigned id) const;  // the image file's bytes
    std::span<const std::uint8_t> icon(unsigned id) const;

private:
    // Position of each id in its kind's sorted id list, which is also its place in every table.
    class IdIndex {
    public:
        explicit IdIndex(std::span<const unsigned> ids);
        // The position of `id`, or ids.size() when it is not there.
        std::size_t find(unsigned id) const;

    private:
        std::unordered_map<unsigned, std::size_t> positions_;
        std::size_t missing_;
    };

    template <typename T>
    static const T* entry(const IdIndex& index, std::span<const T> table, unsigned id);

    const ResourceBundle* bundle_;
    std::string_view language_;
    const LanguageTables* tables_;
    IdIndex strings_, dialogs_, menus_, bitmaps_, icons_;
};

}  // namespace platform
