#pragma once
// Plays a movie in a real Flash runtime for tests: runs the player script
// tools/swfplayer/run.mjs under the node found on PATH and returns the trace()
// lines the movie printed, and reads back the screenshot it took.
//
//   swfplayer::Options options;
//   options.clicks = {{40, 30}};
//   options.lines = 2;
//   swfplayer::Result result = swfplayer::Play(path, options);
//   EXPECT_EQ(result.status, 0) << result.errors;
//
// Link the target testkit_player, which sets where the script is. The
// script needs node and chromium on PATH and its packages installed
// ("npm ci" in tools/swfplayer, as scripts/test does);
// without them a run fails, it is never skipped.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef LINTAVO_SWFPLAYER_SCRIPT
#error "LINTAVO_SWFPLAYER_SCRIPT must name run.mjs (link testkit_player)"
#endif

extern char** environ;

namespace swfplayer {

struct Point {
    int x;
    int y;
};

struct Options {
    // Left clicks at stage pixels, once the first frame has run.
    std::vector<Point> clicks;
    // Where to write a PNG of the stage, taken last; empty for none.
    std::string screenshot;
    // How long the movie plays after the clicks: frames of its own rate, or
    // milliseconds if `waitMs` is set. Zero leaves the player's default.
    int frames = 0;
    int waitMs = 0;
    // Ends the run as soon as this many trace lines came (0: no such wait),
    // waiting at most `timeoutMs` from the first frame; starting the browser
    // has its own limit. A passing run ends as soon as its lines are in.
    int lines = 0;
    int timeoutMs = 20000;
    // Collect the paths the page and the movie asked of the server.
    bool requests = false;
};

struct Result {
    // The script's exit status: 0 played, 1 failed or timed out, 2 a wrong
    // command line; -1 when it could not be started.
    int status = -1;
    std::vector<std::string> lines;
    // What the script wrote to standard error.
    std::string errors;
    // With Options::requests: every path asked of the server, in order.
    std::vector<std::string> requests;
};

// The first executable `name` in the folders of PATH, or empty.
inline std::string FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (end > start) {
            std::string candidate = folders.substr(start, end - start) + "/" + name;
            struct stat info;
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Runs the program (full path, argument vector, no shell) and collects its
// standard output and standard error.
inline int RunProgram(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    // Both pipes are drained together, so that neither side can fill up and
    // stop the program.
    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    std::string* sinks[2] = { &out, &err };
    int open = rc == 0 ? 2 : 0;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    if (rc != 0)
        return -1;
    int status;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline Result Play(const std::string& movie, const Options& options = {})
{
    Result result;
    std::string node = FindOnPath("node");
    if (node.empty()) {
        result.errors = "node was not found on PATH";
        return result;
    }
    std::vector<std::string> args { node, LINTAVO_SWFPLAYER_SCRIPT, movie };
    for (const Point& p : options.clicks) {
        args.push_back("--click");
        args.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
    }
    auto add = [&args](const char* name, const std::string& value) {
        args.push_back(name);
        args.push_back(value);
    };
    if (!options.screenshot.empty())
        add("--screenshot", options.screenshot);
    if (options.waitMs > 0)
        add("--wait", std::to_string(options.waitMs));
    else if (options.frames > 0)
        add("--frames", std::to_string(options.frames));
    if (options.lines > 0)
        add("--lines", std::to_string(options.lines));
    add("--timeout", std::to_string(options.timeoutMs));
    if (options.requests)
        args.push_back("--requests");

    std::string out;
    result.status = RunProgram(args, out, result.errors);
    for (std::size_t at = result.errors.find("request "); at != std::string::npos;
         at = result.errors.find("request ", at + 1)) {
        if (at != 0 && result.errors[at - 1] != '\n')
            continue;
        const std::size_t end = result.errors.find('\n', at);
        result.requests.push_back(result.errors.substr(at + 8, end == std::string::npos ? end : end - at - 8));
    }
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        result.lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// A PNG read into 8-bit RGBA rows; empty when the file is not a readable PNG.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return rgba.empty(); }
    // Red, green and blue of the pixel as 0xRRGGBB.
    std::uint32_t Rgb(std::uint32_t x, std::uint32_t y) const
    {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
};

inline Picture ReadPng(const std::string& path)
{
    Picture picture;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba = std::move(pixels);
    return picture;
}

} // namespace swfplayer
