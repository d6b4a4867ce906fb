// fennick_reporter: the program a crashed program that called
// InitializeFennick starts from beside itself.
#include "crashreport/Reporter.h"

int main(int argc, char** argv)
{
    return lintavo::fennick::FennickReporterMain(argc, argv);
}
