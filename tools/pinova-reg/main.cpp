// pinova-reg: reads and changes the settings store from the command line.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Arguments.h"
#include "Commands.h"

namespace {

using namespace pinovareg;

// The raw string is closed and reopened around the two hiveFile calls, so the help shows the paths
// that hold for this run, not fixed text.
void printUsage() {
    std::cout << R"(Usage: pinova-reg COMMAND [ARGUMENTS]
Reads and changes the settings store of the Pinova programs.

Commands:
  query KEY [VALUE]     show the values and sub-keys of KEY, or one of its values
  set KEY VALUE (--dword N | --string TEXT | --binary HEX)
                        set a value, creating KEY when it is missing; N is decimal
                        or 0x-hexadecimal, HEX is pairs of hex digits (0102ff, 01,02,ff)
  delete KEY [VALUE]    delete one value, or KEY with everything below it
  export [KEY]          print KEY and everything below it as REGEDIT4 text;
                        without KEY, both hives
  --help                show this help and exit
  --version             show the version and exit

KEY begins with HKEY_CURRENT_USER (or HKCU) or HKEY_LOCAL_MACHINE (or HKLM), followed
by the key's path, for example 'HKCU\Software\VEXLO\Pinftpd\Configuration'. An empty
VALUE ("") is the key's default value. Names ignore the case of ASCII letters.
Use -- before a KEY or VALUE that begins with a dash.

Hive files (VEXLO_USER_REGISTRY and VEXLO_MACHINE_REGISTRY choose others):
  HKEY_CURRENT_USER     )" << platform::hiveFile(platform::Hive::CurrentUser) << R"(
  HKEY_LOCAL_MACHINE    )" << platform::hiveFile(platform::Hive::LocalMachine) << R"(

Exit status: 0 success, 1 key or value not found, 2 bad input,
3 the store could not be read or written (permission, damaged file, disk).
)";
}

// Returns the status so that a caller can report and leave in one statement. The hint goes to
// standard error too, which keeps standard output empty after a failure.
int badInput(const std::string& message) {
    complain(message);
    std::cerr << "Try 'pinova-reg --help' for more information.\n";
    return BadInput;
}

// One typed option with its argument. Both views point into argv, which lives as long as main, so
// nothing is copied.
struct TypedData {
    std::string_view option;
    std::string_view text;
};

// `words` holds the command, KEY and VALUE, hence the count of three; `key` is words[1], which
// main has already parsed.
int runSet(const std::vector<std::string_view>& words, const std::vector<TypedData>& data, const KeyName& key) {
    if (words.size() != 3) return badInput("set needs KEY and VALUE");
    // None and several are both refused: `--dword 1 --string 1` leaves two entries here.
    if (data.size() != 1) return badInput("set needs exactly one of --dword, --string, --binary");
    const TypedData& typed = data.front();
    platform::RegValue value;
    if (typed.option == "--string") {
        value.data = std::string(typed.text);
    } else if (typed.option == "--dword") {
        std::uint32_t number = 0;
        if (!parseDword(typed.text, number)) return badInput("not a number from 0 to 4294967295: " + std::string(typed.text));
        value.data = number;
    } else {
        // main lets just three option names through, so what remains is --binary. A new type needs
        // a branch here as well as a name there.
        std::vector<std::uint8_t> bytes;
        if (!parseHexBytes(typed.text, bytes)) return badInput("not pairs of hex digits: " + std::string(typed.text));
        value.data = std::move(bytes);
    }
    return set(key, std::string(words[2]), value);
}

}  // namespace

// Sorts all arguments into words and typed data first and judges them afterwards, so options may
// stand before, between or after the words. Bad usage returns before a command function is called.
int main(int argc, char** argv) {
    std::vector<std::string_view> words;
    std::vector<TypedData> data;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An empty argument must count as a word, since "" names the default value; the size test
        // also keeps argument[0] from being read on it. A lone "-" is a word too.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            words.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            printUsage();
            return Success;
        } else if (argument == "--version") {
            std::cout << "pinova-reg " PINOVA_VERSION "\n";
            return Success;
        } else {
            // Without '=' find gives npos and substr takes the whole argument, so
            // `--string=default` and `--string default` yield the same option name.
            const std::size_t equals = argument.find('=');
            const std::string_view option = argument.substr(0, equals);
            if (option != "--dword" && option != "--string" && option != "--binary")
                return badInput("unknown option " + std::string(argument));
            // Only the first '=' splits, so `--string=a=b` carries "a=b". The separate form takes
            // the next argument whatever it looks like: in `--dword -1` the "-1" reaches
            // parseDword as text and is not read as an option.
            if (equals != argument.npos) data.push_back({option, argument.substr(equals + 1)});
            else if (i + 1 < argc) data.push_back({option, argv[++i]});
            else return badInput(std::string(option) + " needs an argument");
        }
    }
    if (words.empty()) return badInput("a command is missing");

    const std::string_view command = words[0];
    if (command != "query" && command != "set" && command != "delete" && command != "export")
        return badInput("unknown command " + std::string(command));
    if (command != "set" && !data.empty()) return badInput(std::string(data.front().option) + " belongs to set");

    // Stays empty when no KEY was given, which export takes as both hives; a bare `HKCU` is a key
    // with an empty path.
    std::optional<KeyName> key;
    if (words.size() > 1) {
        key.emplace();
        if (!parseKeyName(words[1], *key))
            return badInput("KEY must begin with HKEY_CURRENT_USER, HKCU, HKEY_LOCAL_MACHINE or HKLM: " +
                            std::string(words[1]));
    }
    if (command == "export") {
        if (words.size() > 2) return badInput("export takes at most one KEY");
        return exportText(key);
    }
    // Export has returned by now, so a bare hive is refused for query, set and delete; `delete
    // HKCU` cannot empty a hive.
    if (!key || key->path.empty()) return badInput(std::string(command) + " needs a KEY below the hive");
    if (command == "set") return runSet(words, data, *key);
    if (words.size() > 3) return badInput(std::string(command) + " takes KEY and at most one VALUE");
    // An absent VALUE and an empty one must stay apart: for delete, the first removes the whole
    // key and the second its default value.
    const std::optional<std::string> valueName =
        words.size() == 3 ? std::optional<std::string>(words[2]) : std::nullopt;
    return command == "query" ? query(*key, valueName) : remove(*key, valueName);
}
