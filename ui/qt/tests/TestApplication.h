#pragma once
// The one QApplication of a test process, on the offscreen platform unless one is chosen.
#include <QApplication>

#include <string>

namespace ui::qt::test {

// Made by the first call, under the name given there; call it before any widget or notifier.
inline QApplication& testApplication(const char* programName) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::string name = programName;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    // Never destroyed: Qt's own statics may already be gone when the process exits.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace ui::qt::test
