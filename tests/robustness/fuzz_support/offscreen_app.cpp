/*
 * Starts one Qt application on the offscreen platform, first setting up a private runtime folder
 * when XDG_RUNTIME_DIR is unset, and keeps it for the whole process.
 */
#include "offscreen_app.h"

#include <QApplication>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void StartOffscreenApplication(int* argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static std::string runtime = "/tmp/tavrin-fuzz-runtime-" + std::to_string(getuid());
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // As a function-local static, later calls reuse the first application, which is never deleted.
    static QApplication* app = new QApplication(*argc, argv); // lives as long as the process
    QApplication::setQuitOnLastWindowClosed(false);
    (void)app;
}
