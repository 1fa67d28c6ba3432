/*
 * Binds a bundle to one language at construction and then answers lookups by id. An IdIndex per
 * resource kind turns the id into a position, and entry() applies that position to the chosen
 * language's table. Returned views and pointers refer to the bundle's tables, so the bundle must
 * outlive them.
 */
#include "platform/resources/Resources.h"

#include "platform/resources/Language.h"

namespace platform {
namespace {

std::size_t indexOf(std::span<const std::string_view> tags, std::string_view tag) {
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == tag) return i;
    return tags.size();
}

}  // namespace

// The list's size serves as the "not found" position, as no real position reaches it.
Resources::IdIndex::IdIndex(std::span<const unsigned> ids) : missing_(ids.size()) {
    positions_.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        positions_.emplace(ids[i], i);
}

std::size_t Resources::IdIndex::find(unsigned id) const {
    const auto it = positions_.find(id);
    return it == positions_.end() ? missing_ : it->second;
}

// Members are initialised in declaration order: language_ must stay declared before tables_, which
// looks it up. The bundle's baseLanguage has to be among its languageTags, since it is the
// fallback used as an index here.
Resources::Resources(const ResourceBundle& bundle, std::string_view locale)
    : bundle_(&bundle),
      language_(matchLanguage(locale, bundle.languageTags, bundle.baseLanguage)),
      tables_(&bundle.languages[indexOf(bundle.languageTags, language_)]),
      strings_(bundle.stringIds),
      dialogs_(bundle.dialogIds),
      menus_(bundle.menuIds),
      bitmaps_(bundle.bitmapIds),
      icons_(bundle.iconIds) {}

template <typename T>
const T* Resources::entry(const IdIndex& index, std::span<const T> table, unsigned id) {
    const std::size_t position = index.find(id);
    // A missing id has the list's size as position, which fails this test when the table is as
    // long as its id list.
    return position < table.size() ? &table[position] : nullptr;
}

std::string_view Resources::string(unsigned id) const {
    const std::string_view* text = entry(strings_, tables_->strings, id);
    return text ? *text : std::string_view("");
}

const DialogTemplate* Resources::dialog(unsigned id) const {
    return entry(dialogs_, tables_->dialogs, id);
}

const MenuTemplate* Resources::menu(unsigned id) const {
    return entry(menus_, tables_->menus, id);
}

std::span<const std::uint8_t> Resources::bitmap(unsigned id) const {
    const ImageBytes* bytes = entry(bitmaps_, tables_->bitmaps, id);
    return bytes ? *bytes : ImageBytes();
}

std::span<const std::uint8_t> Resources::icon(unsigned id) const {
    const ImageBytes* bytes = entry(icons_, tables_->icons, id);
    return bytes ? *bytes : ImageBytes();
}

}  // namespace platform
