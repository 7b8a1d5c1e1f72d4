#pragma once
// The process log: three levels, lines kept verbatim (colour tags included). Lines go to standard
// error, to a log file in the data directory once one is opened, and to an in-memory capture that
// tests read.
#include <string>
#include <string_view>
#include <vector>

namespace ah {

enum class LogLevel { Normal = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    /// Writes one line. Safe to call from any thread.
    static void Write(LogLevel level, std::string_view text);
    static void Info(std::string_view text) { Write(LogLevel::Normal, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    /// Appends every later line to this file (created if missing). Empty path closes the file.
    static void OpenFile(const std::string& path);
    /// Lines are echoed to standard error unless silenced (tests keep their output short).
    static void SetEcho(bool echo);

    /// The in-memory capture: the lines since the last ClearCapture (the latest 50,000).
    static std::vector<LogLine> Captured();
    static void ClearCapture();
    /// True when some captured line contains `needle` (at `level`, or at any level when omitted).
    static bool Contains(std::string_view needle);
    static bool Contains(LogLevel level, std::string_view needle);
};

}  // namespace ah
