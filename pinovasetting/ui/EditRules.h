#pragma once
// The rules of the setup pages' entry fields, applied to every edit the user makes: a limit
// in bytes of the camera's code page, characters the code page cannot hold refused, a line
// break or NUL cutting a pasted text, and, for some fields, a set of allowed characters.
// What the rules leave of an edit goes back into the field with the caret after it.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "pinovasetting/core/CodePage.h"
#include "ui/model/Control.h"

namespace pinovasetting {

struct Correction {
    std::string text;
    std::size_t caret = 0;
};

class EditRules {
public:
    explicit EditRules(const CodePage& codePage) : codePage_(codePage) {}

    // `allowed` empty: any character the code page holds.
    void add(ui::Control& field, std::size_t limit, std::string_view allowed = {});
    bool covers(int id) const { return fields_.count(id) != 0; }
    std::size_t limit(int id) const { return fields_.at(id).limit; }
    // The text now in the field is what the rules start from (the program set it).
    void accept(const ui::Control& field);
    // After the user changed the field: nothing when the edit stands as it is, else what
    // the field must hold instead. Accepts the outcome either way.
    std::optional<Correction> check(const ui::Control& field);

private:
    struct Field {
        std::size_t limit;
        std::string_view allowed;
        std::string accepted;
    };
    const CodePage& codePage_;
    std::map<int, Field> fields_;
};

}  // namespace pinovasetting
