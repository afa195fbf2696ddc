#include <Kestrin/files/SqliteComp.h>

#include <Engine/AtomicFile.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Tezzo/Sprintf.h>

#include <sqlite3.h>

#include <algorithm>

namespace Kestrin
{
namespace
{

/// Stands between SQLite and a row callback, so that no exception unwinds through SQLite.
struct RowGuard
{
    static int OnRow(void* self, int columnCount, char** values, char** names)
    {
        RowGuard& guard = *static_cast<RowGuard*>(self);
        try
        {
            // "PRAGMA empty_result_callbacks" reports an empty result as a row without values.
            return values ? guard.onRow(guard.userData, columnCount, values, names) : SQLITE_OK;
        }
        catch (...)
        {
            guard.error = std::current_exception();
            return SQLITE_ABORT;
        }
    }

    SqliteComp::RowCallback onRow;
    void* userData;
    std::exception_ptr error = {};
};

/// Names a failure that comes from the file rather than from the statement, with the system's reason where there is
/// one.
void WarnOfFileFailure(sqlite3* database, const std::string& path, int code)
{
    static constexpr int FILE_FAILURES[] = {SQLITE_PERM, SQLITE_READONLY, SQLITE_IOERR, SQLITE_FULL, SQLITE_CANTOPEN};
    if (std::ranges::find(FILE_FAILURES, code & 0xFF) == std::end(FILE_FAILURES))
        return;
    if (const int error = database ? sqlite3_system_errno(database) : 0)
        Engine::WarnOfFailedWrite(path, error);
    else
        Engine::WarnOfFailedWrite(path, sqlite3_errstr(code));
}

} // namespace

bool SqliteComp::IsReadyToStart()
{
    return AreStartedUp({CompId::FILE_MANAGER});
}

void SqliteComp::OnStart()
{
    if (const auto files = FindComp<FileManager>())
        m_folder = files->GuaranteeDirectory("sql/", FileManager::FOLDER_WRITABLE);
}

std::int32_t SqliteComp::OpenDB(const std::string& name)
{
    if (IsDBOpened(name))
        return RESULT_ALREADY_OPEN;

    sqlite3* database = nullptr;
    const std::string path = m_folder + Tezzo::Sprintf("%s.db", name);
    const int code = sqlite3_open(path.c_str(), &database);
    if (code == SQLITE_OK)
    {
        m_databases.emplace(name, database);
        return code;
    }
    WarnOfFileFailure(database, path, code);
    sqlite3_close(database);
    return code;
}

std::int32_t SqliteComp::CloseDB(const std::string& name)
{
    const auto found = m_databases.find(name);
    if (found == m_databases.end())
        return RESULT_NOT_OPEN;

    const int code = sqlite3_close(found->second);
    if (code == SQLITE_OK)
        m_databases.erase(found);
    return code;
}

void SqliteComp::CloseAllDB()
{
    std::erase_if(m_databases, [](const auto& entry) { return sqlite3_close(entry.second) == SQLITE_OK; });
}

SqliteComp::SqlResult SqliteComp::Execute(const std::string& name, const std::string& sql, void* userData,
                                          RowCallback onRow)
{
    const auto found = m_databases.find(name);
    if (found == m_databases.end())
        return {RESULT_NOT_OPEN};

    RowGuard guard{onRow, userData};
    char* message = nullptr;
    const int code = sqlite3_exec(found->second, sql.c_str(), onRow ? &RowGuard::OnRow : nullptr, &guard, &message);
    const std::unique_ptr<char, void (*)(void*)> messageOwner(message, sqlite3_free);

    if (guard.error)
        std::rethrow_exception(guard.error);
    WarnOfFileFailure(found->second, sqlite3_db_filename(found->second, "main"), code);
    return {code, message ? message : ""};
}

SqliteComp::SqlResult SqliteComp::ExecuteNonQuery(const std::string& name, const std::string& sql)
{
    return Execute(name, sql, nullptr, nullptr);
}

} // namespace Kestrin
