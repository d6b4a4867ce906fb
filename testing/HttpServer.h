// A scripted HTTP server on 127.0.0.1, started and stopped by a test: Python's
// http.server running testing/http_server.py, each reply taken from a script
// in turn, each request logged. Needs no GoogleTest.
#pragma once

#include "testing/FtpServer.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

class PyHttpServer : public TestServerProcess {
public:
    struct Reply {
        int status { 200 };
        // The body, sent one after another; "{BASE}" stands for base().
        std::vector<std::string> pieces;
        double pause { 0 };    // seconds between the pieces
        bool silent { false }; // reads the request, never answers
    };
    struct Request {
        std::string line;                 // "POST /path HTTP/1.0"
        std::vector<std::string> headers; // "Name: value"
        std::string body;
        // The value of a header, empty when the request had none.
        std::string Header(const std::string& name) const
        {
            for (const std::string& header : headers)
                if (header.size() > name.size() && header.compare(0, name.size() + 2, name + ": ") == 0)
                    return header.substr(name.size() + 2);
            return {};
        }
    };

    // `folder` holds the script and the log.
    PyHttpServer(const std::string& folder, const std::vector<Reply>& replies)
        : m_log(folder + "/http.log")
    {
        const std::string script = folder + "/http.script";
        {
            std::ofstream out(script, std::ios::trunc);
            for (const Reply& reply : replies) {
                if (reply.silent) {
                    out << "silent\n";
                    continue;
                }
                out << reply.status << ' ' << reply.pause << ' ';
                for (size_t i = 0; i < reply.pieces.size(); ++i)
                    out << (i ? "," : "") << Hex(reply.pieces[i]);
                out << '\n';
            }
        }
        std::ofstream(m_log, std::ios::trunc);
        m_ok = Spawn({ "/usr/bin/python3", std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/testing/http_server.py",
                       "--log=" + m_log, "--script=" + script },
                     true);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // The requests taken so far, in order.
    std::vector<Request> Requests() const
    {
        std::vector<Request> requests;
        std::ifstream in(m_log);
        Request current;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("REQUEST ", 0) == 0)
                current = Request { line.substr(8), {}, {} };
            else if (line.rfind("HEADER ", 0) == 0)
                current.headers.push_back(line.substr(7));
            else if (line.rfind("BODY ", 0) == 0)
                current.body = Unhex(line.substr(5));
            else if (line == "END")
                requests.push_back(current);
        }
        return requests;
    }

private:
    static std::string Hex(const std::string& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }
    static std::string Unhex(const std::string& text)
    {
        std::string out;
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            out += char(std::stoi(text.substr(i, 2), nullptr, 16));
        return out;
    }

    std::string m_log;
};
