/*
 * Hands the command line to programMain, with the windowed wizard when PINOVARESCUE_WINDOWED is
 * defined and nullptr otherwise.
 */
#include "pinovarescue/ProgramMain.h"

#ifdef PINOVARESCUE_WINDOWED
#include "pinovarescue/qt/WindowedRun.h"
constexpr pinovarescue::WindowedRun windowed = pinovarescue::runWindowed;
#else
constexpr pinovarescue::WindowedRun windowed = nullptr;
#endif

int main(int argc, char** argv) { return pinovarescue::programMain(argc, argv, windowed); }
