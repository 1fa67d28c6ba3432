// pinova-card: makes virtual camera folders for demos and tests, and lists what a camera
// folder offers through the camera link stand-in.
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "CardTool.h"

namespace {

// The defaults in this text repeat the initialisers of MakeOptions, so a change to one needs the
// same change to the other.
void usage(std::FILE* out) {
    std::fputs(
        "Usage: pinova-card make DIR [options]\n"
        "       pinova-card list DIR\n"
        "       pinova-card --help | --version\n"
        "\n"
        "make builds a virtual camera folder in DIR: DIR/DCIM/100VEXLO/ with dated JPEG pictures that\n"
        "show their number and shooting date, pictures without a date, WAV sound memos named like\n"
        "their picture, pictures carrying a sound part, AVI movies, the files of today's cameras and\n"
        "phones, and DIR/camera.ini with the ids.\n"
        "  --images N      dated pictures (default 4)\n"
        "  --undated N     pictures without a date (default 1)\n"
        "  --sounds N      sound memos for the first dated pictures (default 1)\n"
        "  --with-sound N  pictures with a sound part (default 1)\n"
        "  --movies N      movies (default 1)\n"
        "  --modern N      sets of the files today's cameras and phones make: a HEIC, a DNG with\n"
        "                  an XMP sidecar, a CR2, a CR3, an MP4 and an MOV without a date (default 1)\n"
        "  --start DATE    shooting date of the first file, \"YYYY:MM:DD HH:MM:SS\"; one hour per file\n"
        "  --camera-id ID  camera id in camera.ini (up to 17 characters)\n"
        "  --card-id ID    card id in camera.ini (up to 17 characters)\n"
        "\n"
        "list prints number, camera name, kind, size, date and make-file flag of every file the\n"
        "camera folder DIR offers; a folder without DCIM is no camera folder (exit status 1).\n"
        "\n"
        "Exit status: 0 success, 1 the folder cannot be made or read, 2 bad command line.\n",
        out);
}

// Reads a whole word as a number from 0 to 999. strtol leaves `end` at the first character it
// could not use, so "12x" stops at x and is refused. An empty word also ends at its zero byte,
// which is why *text is tested as well. A number too large for long comes back as LONG_MAX and
// fails the range test.
std::optional<int> count(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 999) return std::nullopt;
    return static_cast<int>(value);
}

// The handler active before ours, as qInstallMessageHandler returned it; the filter below forwards
// to it.
QtMessageHandler toolkitMessages = nullptr;

// Outside a login session XDG_RUNTIME_DIR is unset and the toolkit says so at every start,
// although the tool never uses that folder. Every other message passes on.
void withoutRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Both the type and the start of the text must match; a prefix is enough because the notice
    // goes on with the folder used instead.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    toolkitMessages(type, context, message);
}

// Returns 2, the status for a bad command line, so that callers can write return fail(...).
// makeCard and listCard report their own failures with 1.
int fail(const std::string& message) {
    std::fprintf(stderr, "pinova-card: %s\nTry 'pinova-card --help'.\n", message.c_str());
    return 2;
}

}  // namespace

// The whole command line is read before makeCard is called, so a bad option ends the run before
// the folder is touched.
int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("pinova-card %s\n", PINOVA_VERSION);
        return 0;
    }
    if (argc < 3) return fail("a command and a folder are needed");
    std::string command = argv[1], folder = argv[2];
    if (command == "list") return argc == 3 ? pinovacard::listCard(folder) : fail("list takes only a folder");
    if (command != "make") return fail("unknown command '" + command + "'");

    pinovacard::MakeOptions options;
    // Options come as pairs of name and value, and i moves on twice per round: for "make D
    // --images 6" it reads words 3 and 4 and stops at 5. An option given twice keeps its last
    // value.
    for (int i = 3; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return fail("option " + option + " needs a value");
        const char* value = argv[++i];
        int* number = option == "--images"       ? &options.images
                      : option == "--undated"    ? &options.undated
                      : option == "--sounds"     ? &options.sounds
                      : option == "--with-sound" ? &options.withSound
                      : option == "--movies"     ? &options.movies
                      : option == "--modern"     ? &options.modern
                                                 : nullptr;
        if (number) {
            auto parsed = count(value);
            if (!parsed) return fail("option " + option + " needs a number from 0 to 999");
            *number = *parsed;
        } else if (option == "--start") {
            options.start = value;
        } else if (option == "--camera-id" || option == "--card-id") {
            std::string id = value;
            // The length counts bytes, so a two-byte UTF-8 letter uses two of the 17. A line break
            // would split the id's line in camera.ini.
            if (id.empty() || id.size() > 17 || id.find_first_of("\r\n") != std::string::npos)
                return fail("option " + option + " needs 1 to 17 characters on one line");
            (option == "--camera-id" ? options.cameraId : options.cardId) = id;
        } else {
            return fail("unknown option " + option);
        }
    }
    // Pictures are drawn with the toolkit's fonts, which need an application; no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Installed before the application is constructed, because the notice appears while the
    // toolkit starts.
    toolkitMessages = qInstallMessageHandler(withoutRuntimeFolderNotice);
    // Built after the options were read, since QGuiApplication removes the arguments it recognises
    // from argv, and after the platform was chosen in the environment.
    QGuiApplication application(argc, argv);
    return pinovacard::makeCard(folder, options);
}
