#pragma once
// Files and folders that hold what other users of the machine must not read: the books, the
// preferences, the logs. Created owner-only whatever the process's umask.
#include <string>

namespace ah {

/// Creates `dir` and its missing parents with mode 0700 (existing ones are left as they are).
/// False with a reason.
bool MakePrivateDirs(const std::string& dir, std::string& error);

/// Creates the file `path` empty with mode 0600 when it is missing; an existing one that group
/// or others may use is narrowed to its owner's bits. Never follows a symbolic link. False with
/// a reason.
bool MakePrivateFile(const std::string& path, std::string& error);

}  // namespace ah
