// Owner-only files: what the hub keeps (preferences, log) and the helper behind them.
#include "platform/store/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/store/preference_store.h"

namespace ah {
namespace {

namespace fs = std::filesystem;

// lstat describes a link itself and not its target. The mask keeps the permission, setuid, setgid
// and sticky bits and drops the file type, so the result compares directly with 0600 or 0700.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ah_private_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // A fixed umask makes the checks independent of the user's own. Under 022 an ordinary new
        // file would get 0644, so 0600 has to come from the code under test.
        m_umask = ::umask(022);
        Log::SetEcho(false);
    }
    void TearDown() override {
        ::umask(m_umask);
        fs::remove_all(dir);
    }
    fs::path dir;

private:
    mode_t m_umask = 022;
};

TEST_F(PrivateFiles, CreatedNarrowedOrRefused) {
    std::string error;
    ASSERT_TRUE(MakePrivateDirs((dir / "a/b").string(), error)) << error;
    // One call created both levels, and the parent must be as narrow as the leaf.
    EXPECT_EQ(Mode(dir / "a"), 0700u);
    EXPECT_EQ(Mode(dir / "a/b"), 0700u);

    const fs::path file = dir / "a/b/books";
    ASSERT_TRUE(MakePrivateFile(file.string(), error)) << error;
    EXPECT_EQ(Mode(file), 0600u);
    std::ofstream(file) << "kept";
    ::chmod(file.c_str(), 0664);
    // The file now exists with mode 0664 and some text. The second call must narrow the mode and
    // leave the text alone.
    ASSERT_TRUE(MakePrivateFile(file.string(), error)) << error;
    EXPECT_EQ(Mode(file), 0600u);
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept") << "never truncated";

    // The mode is already 0600, so the refusal can come only from the file's type.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(MakePrivateFile((dir / "fifo").string(), error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // The target was accepted above, so what is refused here is the link.
    fs::create_symlink(file, dir / "link");
    EXPECT_FALSE(MakePrivateFile((dir / "link").string(), error));
}

TEST_F(PrivateFiles, TheHubsPreferencesAndLogAreTheOwnersOnly) {
    ASSERT_TRUE(PreferenceStore::Open(dir.string()));
    PreferenceStore::SetString("k", "v");
    const std::string db = PreferenceStore::Path();
    EXPECT_EQ(Mode(db), 0600u);
    // Checked before Close, because SQLite deletes the log on a clean close.
    EXPECT_EQ(Mode(db + "-wal"), 0600u);
    PreferenceStore::Close();

    const fs::path log = dir / "arcadehub.log";
    Log::OpenFile(log.string());
    Log::Info("a line");
    Log::OpenFile("");
    EXPECT_EQ(Mode(log), 0600u);
}

}  // namespace
}  // namespace ah
