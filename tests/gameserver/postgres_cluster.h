#pragma once
// A PostgreSQL for the tests: the cluster tools/test.sh started (its address in
// ARCADEHUB_TEST_POSTGRES), else a throwaway cluster in a temporary folder, started here once per
// test program on a Unix socket of its own and stopped at exit. Each test gets a fresh schema.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "gameserver/postgres.h"

namespace ah::gameserver::testing {

class PostgresCluster {
public:
    static PostgresCluster& Get() {
        static PostgresCluster cluster;
        return cluster;
    }
    /// The address of the cluster's "postgres" database.
    const std::string& Url() const { return m_url; }

    /// A new empty schema, and the address that works in it alone.
    std::string FreshDatabase() {
        static std::atomic<int> counter{0};
        const std::string schema =
            "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        std::string error;
        auto conn = ConnectPostgres(m_url, error);
        if (!conn) throw std::runtime_error(error);
        conn->Exec(("DROP SCHEMA IF EXISTS " + schema + " CASCADE").c_str());
        conn->Exec(("CREATE SCHEMA " + schema).c_str());
        return m_url + (m_url.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + schema;
    }

private:
    PostgresCluster() {
        if (const char* url = std::getenv("ARCADEHUB_TEST_POSTGRES"); url && *url) {
            m_url = url;
            return;
        }
        m_dir =
            std::filesystem::temp_directory_path() / ("ah-postgres-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        const std::string bin = Output("pg_config --bindir");
        const std::string dir = m_dir.string();
        // PostgreSQL refuses to run as root; root's CI runs it as the postgres user.
        const bool root = ::geteuid() == 0;
        if (root) Run("chown postgres '" + dir + "'");
        const std::string start =
            "'" + bin + "/initdb' -D '" + dir + "/db' -A trust -U ah >'" + dir +
            "/initdb.log' 2>&1 && '" + bin + "/pg_ctl' -D '" + dir + "/db' -o \"-k '" + dir +
            "' -c listen_addresses='' -c max_connections=300 -c fsync=off\" -l '" + dir +
            "/log' -w start >/dev/null";
        Run(root ? "su postgres -s /bin/sh -c " + Quote(start) : start);
        m_stop = "'" + bin + "/pg_ctl' -D '" + dir + "/db' -m immediate stop >/dev/null 2>&1";
        if (root) m_stop = "su postgres -s /bin/sh -c " + Quote(m_stop);
        m_url = "postgresql://ah@/postgres?host=" + dir;
    }
    ~PostgresCluster() {
        if (m_stop.empty()) return;
        std::system(m_stop.c_str());
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    static std::string Quote(const std::string& text) {
        std::string out = "'";
        for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    static void Run(const std::string& command) {
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("cannot start a PostgreSQL cluster for the tests: " + command);
    }
    static std::string Output(const std::string& command) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        std::string out;
        char buffer[256];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        if (out.empty()) throw std::runtime_error("no PostgreSQL found (" + command + ")");
        return out;
    }

    std::filesystem::path m_dir;
    std::string m_url;
    std::string m_stop;
};

}  // namespace ah::gameserver::testing
