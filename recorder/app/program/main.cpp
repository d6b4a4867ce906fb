// Ravlo's entry: the application object and the framework's start. The
// windows appear on the X display when DISPLAY names one (LINTAVO_DISPLAY
// chooses otherwise); without one they live on the in-memory screen only,
// which the program says once before it starts.
#include "recorder/app/RavloApp.h"

#include <display/presenter.h>

#include <cstdio>

CRavloApp theApp;

int main(int argc, char** argv)
{
    if (display::ChosenDisplayName() == "headless")
        std::fprintf(stderr,
                     "ravlo: no X display (DISPLAY is not set): the windows run on an in-memory screen "
                     "that nobody sees; set DISPLAY to show them\n");
    return AfxWinMain(argc, argv);
}
