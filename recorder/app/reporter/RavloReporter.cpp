// ravlo_reporter: the program the recorder starts from beside itself when it
// crashed; it shows the recorder's own fatal-error dialog over the crash.
#include "recorder/app/reporter/FatalError.h"

int main(int argc, char** argv)
{
    return RavloReporterMain(argc, argv);
}
