// FTP servers on 127.0.0.1, started and stopped by a test.
//
// PyFtpServer runs testing/ftp_server.py (pyftpdlib) over a folder with one
// user, its options making it misbehave where a test asks; its log holds
// one "CMD <line>" per command taken (the password masked) and one
// "RECEIVED <path>" per file stored completely. VsftpServer runs vsftpd with
// a configuration written for the test: anonymous upload into a folder of
// the root, passive ports on the loopback address. Both are stopped (and
// waited for) when the object goes; ok() tells whether it started. The
// benchmarks use them too, so this needs no GoogleTest.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class TestServerProcess {
public:
    TestServerProcess() = default;
    TestServerProcess(const TestServerProcess&) = delete;
    TestServerProcess& operator=(const TestServerProcess&) = delete;
    ~TestServerProcess() { Stop(); }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    int port() const { return m_port; }
    bool ok() const { return m_ok; }

protected:
    // Starts the program; with `read_port` its first line of output must be
    // "PORT <n>".
    bool Spawn(const std::vector<std::string>& arguments, bool read_port)
    {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_ends[1]);
        if (spawned != 0) {
            close(pipe_ends[0]);
            m_pid = -1;
            return false;
        }
        if (!read_port) {
            close(pipe_ends[0]);
            return true;
        }
        std::string line;
        char c;
        while (read(pipe_ends[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(pipe_ends[0]);
        return std::sscanf(line.c_str(), "PORT %d", &m_port) == 1;
    }

    pid_t m_pid { -1 };
    int m_port { 0 };
    bool m_ok { false };
};

struct PyFtpOptions {
    int port { 0 }; // 0: any free port
    std::string user { "user" };
    std::string password { "secret" };
    std::vector<std::string> flags; // "--refuse-passive", "--drop-data=*.bin", ...
};

class PyFtpServer : public TestServerProcess {
public:
    PyFtpServer(const std::string& root, const std::string& log, const PyFtpOptions& options = {})
        : m_log(log)
    {
        std::vector<std::string> arguments { "/usr/bin/python3",
                                             std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/testing/ftp_server.py",
                                             "--root=" + root,
                                             "--log=" + log,
                                             "--port=" + std::to_string(options.port),
                                             "--user=" + options.user,
                                             "--password=" + options.password };
        arguments.insert(arguments.end(), options.flags.begin(), options.flags.end());
        m_ok = Spawn(arguments, true);
    }

    // The log's lines, each without its line end.
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The log's commands beginning with `verb` ("STOR", "DELE").
    std::vector<std::string> Commands(const std::string& verb) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Log())
            if (line.rfind("CMD " + verb, 0) == 0)
                found.push_back(line.substr(4));
        return found;
    }
    std::vector<std::string> Received() const
    {
        std::vector<std::string> found;
        for (const std::string& line : Log())
            if (line.rfind("RECEIVED ", 0) == 0)
                found.push_back(line.substr(9));
        return found;
    }
    void ClearLog() const { std::ofstream(m_log, std::ios::trunc); }

private:
    std::string m_log;
};

class VsftpServer : public TestServerProcess {
public:
    // `root` is served read-only; anonymous uploads go to root/upload.
    VsftpServer(const std::string& root, const std::string& config_folder)
    {
        m_port = FreePort();
        int pasv = FreePort();
        std::string config = config_folder + "/vsftpd.conf";
        std::string empty = config_folder + "/empty";
        mkdir(empty.c_str(), 0755);
        std::ofstream(config) << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << m_port
                              << "\nbackground=NO\nanonymous_enable=YES\nlocal_enable=NO\nanon_root=" << root
                              << "\nno_anon_password=YES\nwrite_enable=YES\nanon_upload_enable=YES\n"
                                 "anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\nanon_umask=022\n"
                                 "allow_writeable_chroot=YES\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
                                 "pasv_enable=YES\npasv_address=127.0.0.1\npasv_min_port="
                              << pasv << "\npasv_max_port=" << pasv
                              << "\nport_enable=YES\nconnect_from_port_20=NO\nsecure_chroot_dir=" << empty
                              << "\nxferlog_enable=NO\nuse_localtime=NO\nftp_username=ftp\n";
        if (!Spawn({ "/usr/sbin/vsftpd", config }, false))
            return;
        // Ready once it accepts.
        for (int attempt = 0; attempt < 200; ++attempt) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(m_port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
            if (up) {
                m_ok = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static int FreePort()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }
};
