/*
 * Reads a resource file, and the image files it names, into the tables of a LanguageFile. It is a
 * recursive-descent parser with one token of lookahead: parse() dispatches on the top-level
 * keyword, and the method for that block consumes the rest of it. Two kinds of error are kept
 * apart. A syntax error returns false through the callers and ends the parse, because the position
 * is no longer known; a wrong value goes through fault() and reading goes on, so one run can
 * report many. Success is judged by the error count, not by these return values.
 */
#include "Parser.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "ControlKinds.h"
#include "Lexer.h"

namespace rescomp {
namespace {

using platform::ImageKind;
using platform::MenuItemKind;
using platform::StyleClass;

// An empty file gives an empty string, not nullopt, so callers can tell it from one that cannot be
// read. `error` is set in the failing cases alone.
std::optional<std::string> readFile(const std::string& path, std::string& error) {
    std::error_code status;
    // Opening a folder as a stream can succeed on some systems, so it is ruled out first. The
    // error_code overload keeps a failed query from throwing; a missing path falls through to the
    // open below.
    if (std::filesystem::is_directory(path, status)) {
        error = "it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string describe(const Token& token) {
    switch (token.type) {
        case TokenType::Word: return "'" + token.text + "'";
        case TokenType::Number: return token.text;
        case TokenType::String: return "a string";
        case TokenType::End: return "the end of the file";
        default: return "'" + token.text + "'";
    }
}

const platform::StyleFlag* findStyleFlag(std::string_view name) {
    for (const platform::StyleFlag& flag : platform::styleFlags)
        if (flag.name == name) return &flag;
    return nullptr;
}

// The flags of one style list: what it sets and what NOT clears, for both style words.
struct Flags {
    std::uint32_t set = 0, setEx = 0, cleared = 0, clearedEx = 0;
    // Clearing comes last, so NOT wins over a set flag wherever it stands in the list, and it also
    // removes implied bits: a push button with `NOT WS_TABSTOP` loses the tab stop its kind
    // brings.
    std::uint32_t apply(std::uint32_t style) const { return (style | set) & ~cleared; }
    std::uint32_t applyEx(std::uint32_t exStyle) const { return (exStyle | setEx) & ~clearedEx; }
};

class Parser {
public:
    // Image file names are resolved against the folder of the language file, not the working
    // directory. `tokens` must end in an End token.
    Parser(std::vector<Token> tokens, LanguageFile& file, Diagnostics& diagnostics)
        : tokens_(std::move(tokens)),
          file_(file),
          folder_(std::filesystem::path(file.path).parent_path()),
          diagnostics_(diagnostics) {}

    void parse() {
        while (peek().type != TokenType::End) {
            const Token& keyword = take();
            bool ok = false;
            if (keyword.type != TokenType::Word)
                ok = syntax(keyword, "expected strings, dialog, menu, bitmap or icon");
            else if (keyword.text == "strings")
                ok = strings();
            else if (keyword.text == "dialog")
                ok = dialog(keyword.line);
            else if (keyword.text == "menu")
                ok = menu(keyword.line);
            else if (keyword.text == "bitmap")
                ok = image(file_.bitmaps, "bitmap", keyword.line);
            else if (keyword.text == "icon")
                ok = image(file_.icons, "icon", keyword.line);
            else
                ok = syntax(keyword, "expected strings, dialog, menu, bitmap or icon");
            // After a syntax error the next token may lie in the middle of a block, so reading on
            // would produce follow-up errors.
            if (!ok) return;
        }
    }

private:
    const Token& peek() const { return tokens_[next_]; }
    // Does not step past the last token: at End it returns End again. A block left open therefore
    // meets End, which fits no rule inside it, and stops with a syntax error instead of running
    // off the vector.
    const Token& take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }
    bool peekWord(std::string_view word) const {
        return peek().type == TokenType::Word && peek().text == word;
    }

    bool syntax(const Token& at, const std::string& expected) {
        diagnostics_.error(file_.path, at.line, expected + ", found " + describe(at));
        return false;
    }
    void fault(int line, const std::string& message) { diagnostics_.error(file_.path, line, message); }

    bool expect(TokenType type, const char* what) {
        if (peek().type == type) {
            take();
            return true;
        }
        return syntax(peek(), std::string("expected ") + what);
    }

    bool number(std::int64_t& value, const char* what) {
        if (peek().type != TokenType::Number) return syntax(peek(), std::string("expected ") + what);
        value = take().number;
        return true;
    }

    // A number that must lie in [low, high]; out of range is reported but does not stop reading.
    template <typename T>
    bool number(T& value, const char* what, std::int64_t low, std::int64_t high) {
        std::int64_t raw = 0;
        // Taken before the number is consumed; afterwards peek() is the token behind it, perhaps
        // on a later line.
        const int line = peek().line;
        if (!number(raw, what)) return false;
        if (raw < low || raw > high)
            fault(line, std::string(what) + " " + std::to_string(raw) + " is outside " + std::to_string(low) +
                            ".." + std::to_string(high));
        // An out-of-range value is stored as well, but the reported error already makes
        // parseLanguageFile fail.
        value = static_cast<T>(raw);
        return true;
    }

    bool resourceId(unsigned& id, const char* what) { return number(id, what, 1, 65535); }

    // One or more adjacent strings, joined.
    bool text(std::string& out) {
        if (peek().type != TokenType::String) return syntax(peek(), "expected a string");
        // The parts are joined without a separator, so `"Open " "file"` gives `Open file`, and a
        // long text can span lines.
        out = take().text;
        while (peek().type == TokenType::String)
            out += take().text;
        return true;
    }

    template <typename Def>
    bool unique(std::map<unsigned, Def>& table, unsigned id, int line, const char* what) {
        // The first definition stays in the table. Callers ask after they have read the whole
        // entry, so a duplicate is reported without upsetting the position.
        if (const auto it = table.find(id); it != table.end()) {
            fault(line, std::string(what) + " " + std::to_string(id) + " is defined twice (first on line " +
                            std::to_string(it->second.line) + ")");
            return false;
        }
        return true;
    }

    bool strings() {
        if (!expect(TokenType::OpenBrace, "'{' after strings")) return false;
        while (peek().type != TokenType::CloseBrace) {
            const int line = peek().line;
            unsigned id = 0;
            StringDef def{"", line};
            if (!resourceId(id, "string id") || !text(def.text)) return false;
            if (unique(file_.strings, id, line, "string")) file_.strings.emplace(id, std::move(def));
        }
        take();
        return true;
    }

    // A style list: FLAG { '|' FLAG }, each FLAG optionally preceded by NOT. `flagClass` is the
    // class whose flags apply besides WS_ and WS_EX_; `owner` names the control in messages.
    bool styles(Flags& flags, std::optional<StyleClass> flagClass, std::string_view owner) {
        // A flag that is unknown or of the wrong class is reported and skipped; `continue` in a do
        // loop goes to the condition, so the next '|' is still consumed and the rest of the list
        // is checked.
        do {
            const bool negate = peekWord("NOT");
            if (negate) take();
            if (peek().type != TokenType::Word) return syntax(peek(), "expected a style flag");
            const Token& name = take();
            const platform::StyleFlag* flag = findStyleFlag(name.text);
            if (!flag) {
                fault(name.line, "unknown style flag '" + name.text + "'");
                continue;
            }
            const bool ex = flag->styleClass == StyleClass::WindowEx;
            // An empty flagClass equals no class, so such a control accepts just the window flags.
            if (!ex && flag->styleClass != StyleClass::Window && flag->styleClass != flagClass) {
                fault(name.line, name.text + " does not apply to '" + std::string(owner) + "'");
                continue;
            }
            std::uint32_t& word =
                negate ? (ex ? flags.clearedEx : flags.cleared) : (ex ? flags.setEx : flags.set);
            word |= flag->value;
        } while (peek().type == TokenType::Bar && (take(), true));
        return true;
    }

    // The style list after a control is optional and has no introducing word. Flags and NOT begin
    // with a capital while the keywords are lower case, so the first letter tells a list from the
    // next control or attribute.
    bool startsStyles() const {
        return peek().type == TokenType::Word && std::isupper(static_cast<unsigned char>(peek().text[0]));
    }

    bool dialog(int line) {
        unsigned id = 0;
        if (!resourceId(id, "dialog id") || !expect(TokenType::OpenBrace, "'{' after the dialog id"))
            return false;
        DialogDef def;
        def.line = line;
        std::map<std::string, int> seen;  // attribute -> line, to catch one given twice
        bool sized = false;
        while (peek().type != TokenType::CloseBrace) {
            const Token& word = take();
            if (word.type != TokenType::Word) return syntax(word, "expected a dialog attribute or a control");
            if (word.text == "caption" || word.text == "font" || word.text == "position" ||
                word.text == "size" || word.text == "style" || word.text == "menu") {
                // A repeated attribute is still read, to keep the position right, and its later
                // value replaces the earlier one.
                if (const auto [it, fresh] = seen.emplace(word.text, word.line); !fresh)
                    fault(word.line,
                          word.text + " is given twice (first on line " + std::to_string(it->second) + ")");
            }
            bool ok = true;
            if (word.text == "caption") {
                ok = text(def.caption);
            } else if (word.text == "font") {
                ok = text(def.fontName) && number(def.fontSize, "font size", 1, 72);
            } else if (word.text == "position") {
                ok = number(def.x, "x", -32768, 32767) && number(def.y, "y", -32768, 32767);
            } else if (word.text == "size") {
                ok = number(def.cx, "width", 1, 32767) && number(def.cy, "height", 1, 32767);
                sized = true;
            } else if (word.text == "style") {
                Flags flags;
                ok = styles(flags, StyleClass::Dialog, "dialog");
                // Dialogs imply no style bits here, so the list starts from 0 and NOT can cancel
                // just flags of the same list.
                def.style = flags.apply(0);
                def.exStyle = flags.applyEx(0);
            } else if (word.text == "menu") {
                ok = resourceId(def.menuId, "menu id");
            } else if (const ControlKindInfo* kind = findControlKind(word.text)) {
                ok = control(*kind, word.line, def, id);
            } else {
                return syntax(word, "expected caption, font, position, size, style, menu or a control kind");
            }
            if (!ok) return false;
        }
        take();
        if (!sized) fault(line, "dialog " + std::to_string(id) + " has no size");
        if (unique(file_.dialogs, id, line, "dialog")) file_.dialogs.emplace(id, std::move(def));
        return true;
    }

    // Reads id, caption or image, position, size and an optional style list, as in `pushbutton 1
    // "OK" 10 10 50 14 WS_GROUP`. Controls are appended in file order, which becomes their tab
    // order.
    bool control(const ControlKindInfo& kind, int line, DialogDef& dialog, unsigned dialogId) {
        ControlDef def;
        def.kind = kind.kind;
        def.line = line;
        if (!number(def.id, "control id", platform::unnamedControl, 65535)) return false;
        if (peekWord("icon") || peekWord("bitmap")) {
            def.imageKind = take().text == "icon" ? ImageKind::Icon : ImageKind::Bitmap;
            if (!resourceId(def.imageId, "image id")) return false;
            if (!kind.showsImage) fault(line, "'" + std::string(kind.keyword) + "' cannot show an image");
        } else if (!text(def.caption)) {
            return false;
        }
        if (!number(def.x, "x", -32768, 32767) || !number(def.y, "y", -32768, 32767) ||
            !number(def.cx, "width", 0, 32767) || !number(def.cy, "height", 0, 32767))
            return false;
        Flags flags;
        if (startsStyles() && !styles(flags, kind.flagClass, kind.keyword)) return false;
        // Implied bits and the image's bits come first and the list after them, so NOT can take
        // away what the kind brings. checkType must run on this finished style.
        def.style = flags.apply(kind.style | imageStyle(kind, def.imageKind));
        def.exStyle = flags.applyEx(0);
        checkType(kind, def);
        if (def.id != platform::unnamedControl) {
            for (const ControlDef& other : dialog.controls)
                if (other.id == def.id)
                    fault(line, "control " + std::to_string(def.id) + " appears twice in dialog " +
                                    std::to_string(dialogId) + " (first on line " +
                                    std::to_string(other.line) + ")");
        }
        dialog.controls.push_back(std::move(def));
        return true;
    }

    static std::uint32_t imageStyle(const ControlKindInfo& kind, ImageKind image) {
        using namespace platform;
        // control() has already reported an image on a kind that shows none; adding type bits
        // would raise a second error about the same control.
        if (image == ImageKind::None || !kind.showsImage) return 0;
        // For a static the image is a type of its own; for a button it is an extra flag outside
        // BS_TYPEMASK, so a push button with an icon still passes checkType.
        if (kind.flagClass == StyleClass::Static) return image == ImageKind::Icon ? SS_ICON : SS_BITMAP;
        return image == ImageKind::Icon ? BS_ICON : BS_BITMAP;
    }

    // Type bits select the kind of control within its class; flags must not turn a push button
    // into a radio button behind the keyword's back.
    void checkType(const ControlKindInfo& kind, const ControlDef& def) {
        if (kind.typeMask == 0) return;
        const std::uint32_t type = def.style & kind.typeMask;
        // In static text `SS_CENTER | SS_RIGHT` gives 1 | 2 = 3, the value of SS_ICON. Bit 3 is
        // not in the allowed set, so the combination is reported.
        if (kind.allowedTypes & (1u << type)) return;
        if (kind.kind == platform::ControlKind::Picture && type == 0)
            fault(def.line,
                  "a picture needs an image (icon N or bitmap N) or a frame style such as SS_ETCHEDFRAME");
        else
            fault(def.line,
                  "the style flags make this '" + std::string(kind.keyword) + "' another kind of control");
    }

    bool menu(int line) {
        unsigned id = 0;
        MenuDef def;
        def.line = line;
        if (!resourceId(id, "menu id") || !menuItems(def.items)) return false;
        if (unique(file_.menus, id, line, "menu")) file_.menus.emplace(id, std::move(def));
        return true;
    }

    // Calls itself for a popup, so the item tree mirrors the braces. An empty list `{ }` is
    // accepted.
    bool menuItems(std::vector<MenuItemDef>& items) {
        if (!expect(TokenType::OpenBrace, "'{'")) return false;
        while (peek().type != TokenType::CloseBrace) {
            const Token& word = take();
            MenuItemDef item;
            item.line = word.line;
            bool ok = true;
            if (word.type == TokenType::Word && word.text == "item") {
                ok = resourceId(item.command, "command id") && text(item.text);
            } else if (word.type == TokenType::Word && word.text == "separator") {
                item.kind = MenuItemKind::Separator;
            } else if (word.type == TokenType::Word && word.text == "popup") {
                item.kind = MenuItemKind::Popup;
                ok = text(item.text) && menuItems(item.items);
            } else {
                return syntax(word, "expected item, separator or popup");
            }
            if (!ok) return false;
            items.push_back(std::move(item));
        }
        take();
        return true;
    }

    bool image(std::map<unsigned, ImageDef>& table, const char* what, int line) {
        unsigned id = 0;
        if (!resourceId(id, (std::string(what) + " id").c_str())) return false;
        if (peek().type != TokenType::String) return syntax(peek(), "expected the image file name");
        const std::string name = take().text;
        ImageDef def;
        def.line = line;
        // An absolute name replaces the folder, by the rule of path's operator/.
        def.path = (folder_ / name).string();
        std::string error;
        if (std::optional<std::string> bytes = readFile(def.path, error)) {
            if (bytes->empty()) fault(line, std::string(what) + " file '" + name + "' is empty");
            def.bytes.assign(bytes->begin(), bytes->end());
        } else {
            // Not a syntax error: the entry is still stored, without bytes, so reading goes on and
            // a control naming the image would bring no second error from checkReferences.
            fault(line, "cannot read " + std::string(what) + " file '" + name + "': " + error);
        }
        if (unique(table, id, line, what)) table.emplace(id, std::move(def));
        return true;
    }

    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    LanguageFile& file_;
    std::filesystem::path folder_;
    Diagnostics& diagnostics_;
};

}  // namespace

bool parseLanguageFile(LanguageFile& file, Diagnostics& diagnostics) {
    // Diagnostics may already hold errors of other files, so success means no new ones since this
    // count, not a count of 0. On failure `file` may be partly filled.
    const int before = diagnostics.errorCount();
    std::string error;
    const std::optional<std::string> content = readFile(file.path, error);
    if (!content) {
        diagnostics.error(file.path, "cannot read: " + error);
        return false;
    }
    // A missing token list needs no message: tokenize has reported the fault, and the count below
    // reflects it.
    if (std::optional<std::vector<Token>> tokens = tokenize(*content, file.path, diagnostics))
        Parser(std::move(*tokens), file, diagnostics).parse();
    return diagnostics.errorCount() == before;
}

}  // namespace rescomp
