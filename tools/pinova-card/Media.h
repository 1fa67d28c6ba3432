#pragma once
// The files of a demo card: drawn JPEG pictures, a short WAVE tone and an MJPEG movie.
#include <cstdint>
#include <string>
#include <vector>

namespace pinovacard {

using Bytes = std::vector<std::uint8_t>;

// A JPEG picture of `width` x `height` showing `title` and `subtitle`; empty on failure.
Bytes drawPicture(int width, int height, const std::string& title, const std::string& subtitle, int hue);
// A one-second 8 kHz tone; the pitch rises with `number`.
Bytes toneWave(int number);
// An AVI of motion-JPEG frames at `framesPerSecond`, all of one size, with the shooting date
// `date` ("YYYY:MM:DD HH:MM:SS") in an IDIT chunk.
Bytes mjpegAvi(const std::vector<Bytes>& frames, int width, int height, int framesPerSecond, const std::string& date);

}  // namespace pinovacard
