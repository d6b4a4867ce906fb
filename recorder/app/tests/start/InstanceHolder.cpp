// Another copy of the program as far as the start-up guard can tell: it
// takes the program's named mutex, says "held" on its output and waits
// until it is killed.
#include <win32/sync.h>

#include <cstdio>
#include <unistd.h>

int main()
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "Quorvane Lintavo");
    if (!mutex)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
