#pragma once
// The window layer needs a Qt application; fuzz targets that drive the real
// window start one here, since Qt is kept out of the program's other folders.

// Creates the application, offscreen, once per process. argc/argv must outlive it.
void StartOffscreenApplication(int* argc, char** argv);
