// pinova-rescomp: compiles the language files of one program (<program>/res/*.res) into C++
// constant tables, after checking that every language defines exactly the ids of the base one.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Consistency.h"
#include "Diagnostics.h"
#include "Generator.h"
#include "Parser.h"

namespace {

namespace fs = std::filesystem;
using namespace rescomp;

// Turns a folder of language files into one C++ source and, when asked, a dependency file for
// make. main runs the stages in order: options, file search, parsing, checks, generation, writing.
// One Diagnostics object collects the faults of the search, the parsing and the checks; its count
// decides whether the checks run and whether anything is written. The base language is a pointer
// into the vector of files, so that vector must not grow or be sorted once the base is chosen.
constexpr int exitFaults = 1;
constexpr int exitUsage = 2;

const char usage[] =
    "usage: pinova-rescomp --output FILE.cpp [--depfile FILE.d] [--bundle NAME] RES-FOLDER\n"
    "Compiles RES-FOLDER/*.res (one file per language: en.res, ja.res, zh_TW.res, ...) into\n"
    "constant tables: the program's own, or with --bundle the tables platform::bundles::NAME()\n"
    "that another program links. Exit status: 0 done, 1 faults in the files, 2 bad command line.\n";

struct Options {
    std::string output, depfile, bundle, folder;
};

// A C++ identifier, which the bundle's function is named by.
bool isIdentifier(std::string_view name) {
    // A leading digit is refused here because the test below would accept it: "9x" fails, "x9"
    // passes. The cast matters, as isdigit is undefined for the negative char values that
    // non-ASCII bytes can have.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); });
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that stands last has no value, fails the i + 1 test and ends in the refusal
        // below. The value itself is taken as it is, even when it begins with '-'; a repeated
        // option keeps its last value.
        if ((arg == "--output" || arg == "--depfile") && i + 1 < argc) {
            (arg == "--output" ? options.output : options.depfile) = argv[++i];
        } else if (arg == "--bundle" && i + 1 < argc && isIdentifier(argv[i + 1])) {
            options.bundle = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.folder.empty()) {
            // A second folder finds this one set and is refused.
            options.folder = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.output.empty() || options.folder.empty()) return std::nullopt;
    return options;
}

// Also true for empty text, so isLanguageTag tests the length as well.
bool allOf(std::string_view text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)); });
}

// "en", "ja", "zh_TW", "es_419": two or three lower-case letters, optionally '_' and a region of
// two capitals or three digits.
bool isLanguageTag(std::string_view tag) {
    // Without '_' find gives npos and substr takes the whole tag. "zh_TW" gives "zh"; "_TW" gives
    // an empty language, which the length test refuses.
    const std::string_view language = tag.substr(0, tag.find('_'));
    if (language.size() < 2 || language.size() > 3 || !allOf(language, ::islower)) return false;
    if (language.size() == tag.size()) return true;
    // For "zh_" the region is empty and matches neither length. A second '_' stays in the region
    // and fails the letter or digit test.
    const std::string_view region = tag.substr(language.size() + 1);
    return (region.size() == 2 && allOf(region, ::isupper)) || (region.size() == 3 && allOf(region, ::isdigit));
}

// The language files of the folder in ascending tag order; faults are reported.
std::vector<LanguageFile> findLanguageFiles(const std::string& folder, Diagnostics& diagnostics) {
    std::vector<LanguageFile> files;
    std::error_code error;
    // The error_code forms report failure through `error` instead of throwing; it is looked at
    // after the loop.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() != ".res") continue;
        if (!isLanguageTag(path.stem().string())) {
            diagnostics.error(path.string(),
                              "the file name must be a language tag such as en.res, ja.res or zh_TW.res");
            continue;
        }
        files.push_back({path.string(), path.stem().string(), {}, {}, {}, {}, {}});
    }
    if (error)
        diagnostics.error(folder, "cannot read the folder: " + error.message());
    else if (files.empty() && diagnostics.errorCount() == 0)
        diagnostics.error(folder, "no language files (*.res)");
    // Directory order is unspecified; sorting makes the order of messages and tables repeatable.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
    return files;
}

// English when the program has it; a program in one language only (the wizard) uses that one.
const LanguageFile* baseLanguage(const std::vector<LanguageFile>& files, const std::string& folder,
                                 Diagnostics& diagnostics) {
    for (const LanguageFile& file : files)
        if (file.tag == "en") return &file;
    if (files.size() == 1) return &files.front();
    diagnostics.error(folder, "no en.res: a program in several languages needs English as the base");
    return nullptr;
}

// Writes beside the target and renames over it, so a failed run never leaves half a file.
bool writeFile(const std::string& path, const std::string& content) {
    const std::string temporary = path + ".tmp";
    {
        // The temporary file lies in the target's folder, so the rename stays on one file system.
        // The flush shows a failed open or a full disk before the target is touched, and the block
        // closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string escapeForDepfile(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

std::string depfile(const std::string& output, const std::vector<LanguageFile>& files) {
    std::string text = escapeForDepfile(output) + ":";
    for (const LanguageFile& file : files) {
        text += " \\\n  " + escapeForDepfile(file.path);
        // Images are inputs too: changing only a bitmap must make the build run the compiler
        // again.
        for (const auto* images : {&file.bitmaps, &file.icons})
            for (const auto& entry : *images)
                text += " \\\n  " + escapeForDepfile(entry.second.path);
    }
    return text + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << usage;
        return 0;
    }
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << usage;
        return exitUsage;
    }
    Diagnostics diagnostics(std::cerr);
    std::vector<LanguageFile> files = findLanguageFiles(options->folder, diagnostics);
    for (LanguageFile& file : files)
        parseLanguageFile(file, diagnostics);
    const LanguageFile* base = files.empty() ? nullptr : baseLanguage(files, options->folder, diagnostics);
    // A file that stopped at a syntax error lacks its later ids, and comparing it would report
    // them all as missing. So the files are compared only when each was read without a fault.
    if (diagnostics.errorCount() == 0 && base) {
        for (const LanguageFile& file : files)
            checkReferences(file, diagnostics);
        checkSameIds(files, *base, diagnostics);
    }
    // The count is read again because the checks may have added to it.
    if (diagnostics.errorCount() > 0 || !base) return exitFaults;

    // The tables come first; if writing them fails, the dependency file is not attempted.
    if (!writeFile(options->output, generateTables(files, *base, options->bundle)) ||
        (!options->depfile.empty() && !writeFile(options->depfile, depfile(options->output, files)))) {
        std::cerr << options->output << ": cannot write the output\n";
        return exitFaults;
    }
    return 0;
}
