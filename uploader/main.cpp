// Tobrin's entry: the application object and the framework's start.
#include "uploader/TobrinApp.h"

CTobrinApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
