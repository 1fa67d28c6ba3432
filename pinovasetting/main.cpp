/*
 * Starts the program, giving programMain the windowed entry point when PINOVASETTING_WINDOWED is
 * defined and a null pointer otherwise.
 */
#include "pinovasetting/ProgramMain.h"

#ifdef PINOVASETTING_WINDOWED
#include "pinovasetting/ui/WindowedRun.h"
constexpr pinovasetting::WindowedRun windowed = pinovasetting::runWindowed;
#else
constexpr pinovasetting::WindowedRun windowed = nullptr;
#endif

int main(int argc, char** argv) { return pinovasetting::programMain(argc, argv, windowed); }
