#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "CardTool.h"
#include "Media.h"
#include "Modern.h"
#include "camlink/Dates.h"
#include "camlink/Jpeg.h"
#include "camlink/Riff.h"
#include "camlink/Tiff.h"

namespace pinovacard {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 480;

// The date `hours` after `start`, both taken as local clock readings.
camlink::XifDateTime later(const camlink::XifDateTime& start, int hours, int seconds = 0) {
    std::tm tm{};
    tm.tm_year = start.year - 1900;
    tm.tm_mon = start.month - 1;
    tm.tm_mday = start.day;
    // May pass 23; timegm carries the excess into day, month and year. 2024:12:31 23:00:00 plus 2
    // hours becomes 2025:01:01 01:00:00.
    tm.tm_hour = start.hour + hours;
    tm.tm_min = start.minute;
    tm.tm_sec = start.second + seconds;
    // Going through UTC both ways keeps daylight saving out of it, so one hour more is one hour
    // more on the clock reading.
    std::time_t t = ::timegm(&tm);
    ::gmtime_r(&t, &tm);
    return {static_cast<std::uint16_t>(tm.tm_year + 1900), static_cast<std::uint8_t>(tm.tm_mon + 1),
            static_cast<std::uint8_t>(tm.tm_mday), static_cast<std::uint8_t>(tm.tm_hour),
            static_cast<std::uint8_t>(tm.tm_min), static_cast<std::uint8_t>(tm.tm_sec)};
}

// Writes the file; a file shot at a known time carries that time as its modification time,
// as the files a camera writes do.
bool save(const fs::path& path, const Bytes& bytes, const std::optional<camlink::XifDateTime>& shot = std::nullopt) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "pinova-card: cannot write %s\n", path.c_str());
    if (out && shot) {
        const std::time_t time = camlink::toFileTime(*shot);
        const timespec times[2] = {{time, 0}, {time, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    return static_cast<bool>(out);
}

struct Maker {
    fs::path folder;
    const MakeOptions& options;
    camlink::XifDateTime start;
    int number = 0;

    char name[32] = {};
    // Counts up first, so the first file is VIMG0001.JPG. The returned pointer is `name` itself
    // and holds this text only until the next call.
    const char* nextName(const char* prefix, const char* extension) {
        std::snprintf(name, sizeof name, "%s%04d%s", prefix, ++number, extension);
        return name;
    }

    // Number 1 is shot at `start`, number n at n - 1 hours after it. Gives an empty result when
    // drawing fails, which the caller must check before saving.
    Bytes picture(int n, const std::string& caption, bool dated) {
        camlink::XifDateTime date = later(start, n - 1);
        Bytes jpeg = drawPicture(kWidth, kHeight, "No. " + std::to_string(n), caption, n * 47);
        if (jpeg.empty()) return jpeg;
        std::vector<camlink::TextTag> tags = {{false, camlink::tag::Make, "Vexlo"},
                                              {false, camlink::tag::Model, "Vexlo Pinova Demo"}};
        // An undated picture still carries maker and model, but no date tag.
        if (dated) tags.push_back({true, camlink::tag::DateTimeOriginal, camlink::dateText(date)});
        camlink::writeJpegTags(jpeg, tags);
        return jpeg;
    }

    // The memo is dated 5 seconds after its picture, and its tone depends on `n`.
    Bytes sound(int n, int pairedWith) {
        Bytes wave = toneWave(n);
        camlink::writeRiffDate(wave, later(start, pairedWith - 1, 5));
        return wave;
    }

    bool run() {
        std::vector<int> dated;
        for (int i = 0; i < options.images; ++i) {
            const char* file = nextName("VIMG", ".JPG");
            int n = number;
            Bytes jpeg = picture(n, camlink::dateText(later(start, n - 1)), true);
            if (jpeg.empty() || !save(folder / file, jpeg, later(start, n - 1))) return false;
            dated.push_back(n);
        }
        for (int i = 0; i < options.sounds && i < static_cast<int>(dated.size()); ++i) {
            std::snprintf(name, sizeof name, "VIMG%04d.WAV", dated[i]);
            if (!save(folder / name, sound(dated[i], dated[i]), later(start, dated[i] - 1, 5))) return false;
        }
        for (int i = 0; i < options.undated; ++i) {
            const char* file = nextName("VIMG", ".JPG");
            Bytes jpeg = picture(number, "no date", false);
            if (jpeg.empty() || !save(folder / file, jpeg)) return false;
        }
        for (int i = 0; i < options.withSound; ++i) {
            const char* file = nextName("VIMG", ".JPG");
            int n = number;
            Bytes jpeg = picture(n, camlink::dateText(later(start, n - 1)) + " + sound", true);
            if (jpeg.empty()) return false;
            Bytes wave = toneWave(n);
            jpeg.insert(jpeg.end(), wave.begin(), wave.end());
            if (!save(folder / file, jpeg, later(start, n - 1))) return false;
        }
        for (int i = 0; i < options.movies; ++i) {
            const char* file = nextName("VMOV", ".AVI");
            int n = number;
            std::vector<Bytes> frames;
            for (int f = 0; f < 5; ++f) {
                frames.push_back(drawPicture(160, 120, std::to_string(n) + "." + std::to_string(f + 1), "movie", n * 47 + f * 20));
                if (frames.back().empty()) return false;
            }
            if (!save(folder / file, mjpegAvi(frames, 160, 120, 5, camlink::dateText(later(start, n - 1))), later(start, n - 1)))
                return false;
        }
        for (int i = 0; i < options.modern; ++i)
            if (!modernSet()) return false;
        return true;
    }

    // The files of today's cameras and phones, kept as they are when downloaded.
    bool modernSet() {
        const auto dated = [this](const char* extension, Bytes (*make)(const std::string&)) {
            const char* file = nextName("IMG_", extension);
            const camlink::XifDateTime shot = later(start, number - 1);
            return save(folder / file, make(camlink::dateText(shot)), shot);
        };
        if (!dated(".HEIC", heicImage) || !dated(".DNG", dngImage)) return false;
        std::snprintf(name, sizeof name, "IMG_%04d.XMP", number);  // the DNG's sidecar
        if (!save(folder / name, xmpSidecar(camlink::dateText(later(start, number - 1))), later(start, number - 1)))
            return false;
        ++sidecars;
        if (!dated(".CR2", cr2Image) || !dated(".CR3", cr3Image)) return false;
        const char* mp4 = nextName("VID_", ".MP4");
        const camlink::XifDateTime shot = later(start, number - 1);
        if (!save(folder / mp4, isoMovie("isom", camlink::toFileTime(shot)), shot)) return false;
        const char* mov = nextName("VID_", ".MOV");
        return save(folder / mov, isoMovie("qt  ", std::nullopt));  // no date in its header
    }

    int sidecars = 0;
};

}  // namespace

int makeCard(const std::string& folder, const MakeOptions& options) {
    auto start = camlink::parseDateText(options.start);
    if (!start) {
        std::fprintf(stderr, "pinova-card: the start date must read YYYY:MM:DD HH:MM:SS, not \"%s\"\n", options.start.c_str());
        return 1;
    }
    fs::path root(folder);
    std::error_code error;
    if (fs::exists(root / "DCIM", error) || fs::exists(root / "camera.ini", error)) {
        std::fprintf(stderr, "pinova-card: %s already holds a camera card; choose an empty folder\n", folder.c_str());
        return 1;
    }
    fs::path images = root / "DCIM" / "100VEXLO";
    fs::create_directories(images, error);
    if (error) {
        std::fprintf(stderr, "pinova-card: cannot create %s: %s\n", images.c_str(), error.message().c_str());
        return 1;
    }
    std::string ini = "; Virtual camera made by pinova-card. See camlink/README.md for all keys.\n[Camera]\nCameraID=" +
                      options.cameraId + "\nCardID=" + options.cardId + "\n";
    if (!save(root / "camera.ini", Bytes(ini.begin(), ini.end()))) return 1;
    Maker maker{images, options, *start};
    if (!maker.run()) {
        std::fprintf(stderr, "pinova-card: could not make the card's files\n");
        return 1;
    }
    std::printf("Made a camera card with %d files in %s\n",
                maker.number + std::min(options.sounds, options.images) + maker.sidecars,
                folder.c_str());
    return 0;
}

}  // namespace pinovacard
