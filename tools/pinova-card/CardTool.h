#pragma once
// The two commands of pinova-card.
#include <string>

namespace pinovacard {

struct MakeOptions {
    int images = 4;        // still images with a shooting date
    int undated = 1;       // still images without any date
    int sounds = 1;        // sound memos, paired by name with the first dated images
    int movies = 1;        // AVI movies
    int withSound = 1;     // images carrying a sound part
    int modern = 1;        // sets of a HEIC, a DNG with an XMP sidecar, a CR2, a CR3, an MP4 and an undated MOV
    std::string start = "2024:06:01 09:00:00";  // shooting date of the first file; one hour per file
    std::string cameraId = "Vexlo Pinova Demo";
    std::string cardId = "DEMOCARD0001";
};

// Builds the camera folder `folder`; 0, or 1 after a message on standard error.
int makeCard(const std::string& folder, const MakeOptions& options);
// Prints what the camera folder offers; 0, or 1 after a message on standard error.
int listCard(const std::string& folder);

}  // namespace pinovacard
