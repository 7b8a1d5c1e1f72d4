#pragma once
// The process log: three levels, lines kept verbatim (colour tags included). Lines go to standard
// error (colour tags stripped), to a log file in the data directory once one is opened, and to an
// in-memory capture that tests read. File writes are buffered and done by a writer thread, so a caller never waits on
// the disk; the file is rotated by size.
#include <cstddef>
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

    /// Appends every later line to this file (created if missing). Empty path flushes and closes
    /// the file. Once the file holds `maxBytes`, it becomes `path.1` (`path.1` becomes `path.2`,
    /// ...) and a new one starts, so at most `files` files exist; with one file, the full file is
    /// started afresh.
    static void OpenFile(const std::string& path, size_t maxBytes = 10u << 20, int files = 1);
    /// Writes out the buffered lines now.
    static void Flush();
    /// Lines are echoed to standard error unless silenced (tests keep their output short).
    static void SetEcho(bool echo);
    /// Echoes only lines at `level` or above (a busy server keeps its terminal for warnings).
    static void SetEchoLevel(LogLevel level);
    /// `text` without its "<color=...>" and "</color>" markup, as the terminal shows it.
    static std::string WithoutColourTags(std::string_view text);

    /// The in-memory capture: the lines since the last ClearCapture (the latest 50,000). On
    /// unless turned off; a busy server has no use for a copy of its request lines.
    static void SetCapture(bool capture);
    static std::vector<LogLine> Captured();
    static void ClearCapture();
    /// True when some captured line contains `needle` (at `level`, or at any level when omitted).
    static bool Contains(std::string_view needle);
    static bool Contains(LogLevel level, std::string_view needle);
};

}  // namespace ah
