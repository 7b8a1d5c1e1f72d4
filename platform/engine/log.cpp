#include "platform/engine/log.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/store/private_files.h"

namespace ah {
namespace {

// The capture keeps the latest lines only: a long-running process (the built-in game server
// logs every request) must not grow without bound.
constexpr size_t kCaptureLimit = 50000;
// The writer wakes at least this often; a warning or a full buffer wakes it at once.
constexpr auto kFlushInterval = std::chrono::milliseconds(100);
constexpr size_t kWakeBytes = 256 * 1024;
// Beyond this the writer is behind the disk: the oldest waiting text is dropped, not memory.
constexpr size_t kPendingLimit = 64u << 20;

struct LogFile {
    std::string path;
    size_t maxBytes = 0;
    int files = 1;
    std::FILE* handle = nullptr;
    size_t size = 0;

    void Open() {
        // Owner only: a log may hold names and what the server answered.
        std::string error;
        if (!MakePrivateFile(path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        handle = std::fopen(path.c_str(), "ab");
        std::error_code ec;
        size = handle ? static_cast<size_t>(std::filesystem::file_size(path, ec)) : 0;
        if (ec) size = 0;
    }
    void Close() {
        if (handle) std::fclose(handle);
        handle = nullptr;
    }
    void Rotate() {
        Close();
        std::error_code ec;
        if (files <= 1) {
            std::filesystem::remove(path, ec);
        } else {
            for (int i = files - 1; i >= 1; --i) {
                const std::string from = i == 1 ? path : path + "." + std::to_string(i - 1);
                std::filesystem::rename(from, path + "." + std::to_string(i), ec);
            }
        }
        Open();
    }
    void Append(const std::string& text) {
        size_t at = 0;
        while (handle && at < text.size()) {
            // Whole lines only: a line that does not fit starts the next file.
            size_t end = text.size();
            if (maxBytes > 0 && size + (end - at) > maxBytes) {
                const size_t room = maxBytes > size ? maxBytes - size : 0;
                size_t cut = room > 0 ? text.rfind('\n', at + room - 1) : std::string::npos;
                if (cut == std::string::npos || cut < at) {
                    if (size > 0) {
                        Rotate();
                        continue;
                    }
                    cut = text.find('\n', at);  // one line longer than a whole file
                }
                end = cut == std::string::npos ? text.size() : cut + 1;
            }
            std::fwrite(text.data() + at, 1, end - at, handle);
            size += end - at;
            at = end;
        }
        if (handle) std::fflush(handle);
    }
};

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> capture;
    bool capturing = true;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Normal;

    // The file side: text waits in `pending` for the writer thread.
    std::mutex fileMutex;  // the file itself; held by whoever writes it
    std::condition_variable wake;
    std::condition_variable written;
    std::string pending;
    bool fileOpen = false;
    bool quit = false;
    bool writing = false;
    LogFile file;
    std::thread writer;

    ~LogState() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (writer.joinable()) writer.join();
        std::lock_guard lock(fileMutex);
        file.Append(pending);
        file.Close();
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (!quit) {
            wake.wait_for(lock, kFlushInterval,
                          [this] { return quit || pending.size() >= kWakeBytes; });
            WriteOut(lock);
        }
    }
    // Called with `mutex` held; writes the pending text with it released.
    void WriteOut(std::unique_lock<std::mutex>& lock) {
        if (pending.empty()) return;
        std::string text;
        text.swap(pending);
        writing = true;
        lock.unlock();
        {
            std::lock_guard fileLock(fileMutex);
            file.Append(text);
        }
        lock.lock();
        writing = false;
        written.notify_all();
    }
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

std::string Log::WithoutColourTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '<') {
            const std::string_view rest = text.substr(at);
            const bool open = rest.starts_with("<color=");
            if (open || rest.starts_with("</color>")) {
                const size_t close = rest.find('>');
                // An open tag's value holds no '<' or space: "<color=red" with no end stays.
                const std::string_view tag = rest.substr(0, close);
                if (close != std::string_view::npos &&
                    tag.find_first_of("< \n", 1) == std::string_view::npos) {
                    at += close + 1;
                    continue;
                }
            }
        }
        out.push_back(text[at++]);
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    bool wake = false;
    {
        std::lock_guard lock(s.mutex);
        if (s.capturing) {
            s.capture.push_back({level, std::string(text)});
            if (s.capture.size() > kCaptureLimit) s.capture.pop_front();
        }
        // The terminal shows what the markup means to say; the file and the capture keep it.
        if (s.echo && level >= s.echoLevel)
            std::cerr << Prefix(level) << WithoutColourTags(text) << '\n';
        if (s.fileOpen) {
            if (s.pending.size() > kPendingLimit)
                s.pending.erase(0, s.pending.find('\n', s.pending.size() / 2) + 1);
            s.pending.append(Prefix(level)).append(text).push_back('\n');
            wake = level != LogLevel::Normal || s.pending.size() >= kWakeBytes;
        }
    }
    if (wake) s.wake.notify_one();
}

void Log::Flush() {
    LogState& s = State();
    std::unique_lock lock(s.mutex);
    s.written.wait(lock, [&s] { return !s.writing; });
    s.WriteOut(lock);
}

void Log::OpenFile(const std::string& path, size_t maxBytes, int files) {
    LogState& s = State();
    std::unique_lock lock(s.mutex);
    s.written.wait(lock, [&s] { return !s.writing; });
    std::lock_guard fileLock(s.fileMutex);
    s.file.Append(s.pending);
    s.pending.clear();
    s.file.Close();
    s.fileOpen = !path.empty();
    if (!s.fileOpen) return;
    s.file.path = path;
    s.file.maxBytes = maxBytes;
    s.file.files = files < 1 ? 1 : files;
    s.file.Open();
    if (!s.writer.joinable()) s.writer = std::thread([&s] { s.Run(); });
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetEchoLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echoLevel = level;
}

void Log::SetCapture(bool capture) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.capturing = capture;
    if (!capture) s.capture.clear();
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
