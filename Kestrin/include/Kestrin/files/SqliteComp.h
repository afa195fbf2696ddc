#pragma once

#include <Kestrin/core/Component.h>

#include <cstdint>
#include <map>
#include <string>

struct sqlite3;

namespace Kestrin
{

/// Keeps SQLite databases open by name, each the file "sql/NAME.db" of the writable folder. Failures are codes: those
/// below, or SQLite's own. GL thread only.
class SqliteComp : public Component<CompId::SQLITE>, public ILuaBridge
{
public:
    static constexpr std::int32_t RESULT_OK = 0;
    static constexpr std::int32_t RESULT_ALREADY_OPEN = 200;
    static constexpr std::int32_t RESULT_NOT_OPEN = 201;

    struct SqlResult
    {
        std::int32_t code = RESULT_OK;
        std::string message = {}; ///< Empty when SQLite gave none.
    };

    /// A NULL value is a null pointer. Any result but 0 aborts the statement.
    using RowCallback = int (*)(void* userData, int columnCount, char** values, char** names);

    SqliteComp() = default;
    SqliteComp(const SqliteComp&) = delete;
    SqliteComp& operator=(const SqliteComp&) = delete;
    ~SqliteComp() override { CloseAllDB(); }

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnStop() override { CloseAllDB(); }
    void RegisterLua() override;

    std::int32_t OpenDB(const std::string& name);
    bool IsDBOpened(const std::string& name) const { return m_databases.contains(name); }

    // A database whose rows are being delivered is busy, and stays open.
    std::int32_t CloseDB(const std::string& name);
    void CloseAllDB();

    /// Runs one or more statements, as they stand. What the callback throws aborts them, and is thrown from here.
    SqlResult Execute(const std::string& name, const std::string& sql, void* userData, RowCallback onRow);
    SqlResult ExecuteNonQuery(const std::string& name, const std::string& sql);

private:
    std::string m_folder;
    std::map<std::string, sqlite3*> m_databases;
};

} // namespace Kestrin
