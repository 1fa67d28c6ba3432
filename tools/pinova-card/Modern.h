#pragma once
// The files of today's cameras and phones on a demo card: the headers of a HEIC image, a DNG,
// a CR2 and a CR3 raw, an MP4 and a MOV movie, minimal but valid in their structure, each
// with its date where the form keeps it, and an XMP sidecar.
#include <ctime>
#include <optional>
#include <string>

#include "Media.h"

namespace pinovacard {

// `date` is the EXIF text "YYYY:MM:DD HH:MM:SS" of the shot, in local time.
Bytes heicImage(const std::string& date);
Bytes dngImage(const std::string& date);
Bytes cr2Image(const std::string& date);
Bytes cr3Image(const std::string& date);
// An ISO base media movie of the file type `brand` ("isom" for MP4, "qt  " for MOV) whose
// movie header holds the creation time `created` (none: zero, undated).
Bytes isoMovie(const char* brand, std::optional<std::time_t> created);
// An XMP packet that gives the picture a rating.
Bytes xmpSidecar(const std::string& date);

}  // namespace pinovacard
