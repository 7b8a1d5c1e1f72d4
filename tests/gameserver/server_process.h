#pragma once
// arcadehub-server serve in a process of its own, as an operator runs it: started on a settings
// file, its port read from its terminal, stopped with SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ah::gameserver::testing {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ServerProcess {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts `serve --config settings` plus `extra`, its terminal written to `terminal`.
    ServerProcess(const std::filesystem::path& settings, const std::filesystem::path& terminal,
                  const std::vector<std::string>& extra = {})
        : m_terminal(terminal) {
        std::vector<std::string> words = {"arcadehub-server", "serve", "--config",
                                          settings.string()};
        words.insert(words.end(), extra.begin(), extra.end());
        m_pid = ::fork();
        if (m_pid == 0) {
            std::freopen(terminal.c_str(), "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(ARCADEHUB_SERVER_BIN, argv.data());
            ::_exit(127);
        }
        const std::regex listening("listening on [0-9.]+:([0-9]+)");
        for (const auto end = Clock::now() + std::chrono::seconds(15);
             m_pid > 0 && m_port == 0 && Clock::now() < end;) {
            std::smatch m;
            const std::string text = ReadWholeFile(terminal);
            if (std::regex_search(text, m, listening))
                m_port = std::stoi(m[1]);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// 0 when the server did not come up.
    int Port() const { return m_port; }
    std::string Terminal() const { return ReadWholeFile(m_terminal); }

    /// SIGTERM, then waits (at most 10 s). The exit status, and how long the stop took.
    std::pair<int, double> Stop() {
        if (m_pid <= 0) return {m_status, 0};
        const auto start = Clock::now();
        ::kill(m_pid, SIGTERM);
        while (::waitpid(m_pid, &m_status, WNOHANG) == 0 &&
               Clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (Clock::now() - start >= std::chrono::seconds(10)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
        }
        m_pid = -1;
        return {m_status, std::chrono::duration<double>(Clock::now() - start).count()};
    }

private:
    std::filesystem::path m_terminal;
    pid_t m_pid = -1;
    int m_port = 0;
    int m_status = -1;
};

}  // namespace ah::gameserver::testing
