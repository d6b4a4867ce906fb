// Tobrin with a crash forced just before its main window, for the start-up
// test: the crash reporter must already be watching by then, so that its
// report names the program.
//   tobrin_crash_child <site folder>
#include "uploader/TobrinApp.h"

CTobrinApp theApp;

namespace {

volatile int* volatile g_null = nullptr;

} // namespace

int main(int argc, char** argv)
{
    CTobrinApp::s_beforeMainWindow = [] { *g_null = 1; };
    return AfxWinMain(argc, argv);
}
