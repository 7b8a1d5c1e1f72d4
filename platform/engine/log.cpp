#include "platform/engine/log.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>

namespace ah {
namespace {

// The capture keeps the latest lines only: a long-running process (the built-in game server
// logs every request) must not grow without bound.
constexpr size_t kCaptureLimit = 50000;

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> capture;
    std::ofstream file;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
        default:
            return "";
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.capture.push_back({level, std::string(text)});
    if (s.capture.size() > kCaptureLimit) s.capture.pop_front();
    if (s.echo) std::cerr << Prefix(level) << text << '\n';
    if (s.file.is_open()) s.file << Prefix(level) << text << '\n' << std::flush;
}

void Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

std::vector<LogLine> Log::Captured() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.capture.begin(), s.capture.end()};
}

void Log::ClearCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.capture.clear();
}

bool Log::Contains(std::string_view needle) {
    for (const LogLine& line : Captured())
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view needle) {
    for (const LogLine& line : Captured())
        if (line.level == level && line.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace ah
