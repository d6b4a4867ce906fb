// Doravel's entry: the application object and the framework's start.
#include "sitewizard/program/DoravelApp.h"

CDoravelApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
