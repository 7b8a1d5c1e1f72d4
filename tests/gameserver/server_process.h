#pragma once
// arcadehub-server as a process of its own, for the tests that must kill it, restart it, or look
// at its memory from outside.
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

class ServerProcess {
public:
    /// `settings` is the TOML file the server reads; its terminal goes to `terminal`; `extra`
    /// are more words for `serve` ("--verbose").
    ServerProcess(std::filesystem::path settings, std::filesystem::path terminal,
                  std::vector<std::string> extra = {})
        : m_settings(std::move(settings)),
          m_terminal(std::move(terminal)),
          m_extra(std::move(extra)) {}
    ~ServerProcess() { Kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts `arcadehub-server serve` and waits until it listens; its port, or 0.
    int Start(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        Kill();
        std::filesystem::remove(m_terminal);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (!std::freopen(m_terminal.c_str(), "w", stderr)) ::_exit(126);
            if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
            std::vector<std::string> words = {"arcadehub-server", "serve", "--config",
                                              m_settings.string()};
            words.insert(words.end(), m_extra.begin(), m_extra.end());
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(ARCADEHUB_SERVER_BIN, argv.data());
            ::_exit(127);
        }
        if (m_pid < 0) return 0;
        const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        for (const auto end = std::chrono::steady_clock::now() + wait;
             std::chrono::steady_clock::now() < end;) {
            std::smatch m;
            const std::string text = Terminal();
            if (std::regex_search(text, m, listening)) return std::stoi(m[1]);
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    }
    /// kill -9, and waits for the process to be gone.
    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    /// SIGTERM; true when the server then exited with status 0.
    bool Stop() {
        if (m_pid <= 0) return false;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    /// The most memory the process has held so far (VmHWM), in kB; -1 when unknown.
    long PeakKb() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return -1;
    }
    std::string Terminal() const {
        std::ifstream in(m_terminal);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_settings;
    std::filesystem::path m_terminal;
    std::vector<std::string> m_extra;
    pid_t m_pid = -1;
};

}  // namespace ah::gameserver::testing
