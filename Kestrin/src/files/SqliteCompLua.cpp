#include <Kestrin/files/SqliteComp.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

/// Gives a row to the command table. A method that it lacks, or an error in one, ends the query and reaches the calling
/// script.
int HandleData(void* command, int columnCount, char** values, char** names)
{
    const LuaRef& handler = *static_cast<LuaRef*>(command);
    const int count = std::min(handler.Get<std::optional<int>>("m_columnLen").value_or(0), columnCount);
    RequireMethods(handler, {"HandleColumnBegin", "HandleColumnEnd"});
    if (count > 0)
        RequireMethods(handler, {"HandleColumn"});

    handler.CallMethod("HandleColumnBegin");
    for (int i = 0; i < count; ++i)
        handler.CallMethod("HandleColumn", i, std::string_view(names[i]), values[i] ? values[i] : "NULL");
    handler.CallMethod("HandleColumnEnd");
    return 0;
}

LuaRef RunCommand(SqliteComp& databases, LuaRef command, SqliteComp::RowCallback onRow)
{
    const auto [code, message] =
        databases.Execute(command.Get<std::string>("m_dbName"), command.Get<std::string>("m_cmd"), &command, onRow);

    const LuaRef result = LuaRef::NewTable(Engine::LuaState()).Set("result", code);
    return message.empty() ? result : result.Set("msg", message);
}

LuaRef ExecuteNonQueryForLua(SqliteComp& databases, const LuaRef& command)
{
    RequireTable(command, 1, "ExecuteNonQuery");
    return RunCommand(databases, command, nullptr);
}

LuaRef ExecuteForLua(SqliteComp& databases, const LuaRef& command)
{
    RequireTable(command, 1, "Execute");
    return RunCommand(databases, command, &HandleData);
}

} // namespace

void SqliteComp::RegisterLua()
{
    RegisterComp<SqliteComp>("SqliteComp", "GetSQLiteComp")
        .Method("IsDBOpened", &SqliteComp::IsDBOpened)
        .Method("OpenDB", &SqliteComp::OpenDB)
        .Method("CloseDB", &SqliteComp::CloseDB)
        .Method("CloseAllDB", &SqliteComp::CloseAllDB)
        .Method("ExecuteNonQuery", &ExecuteNonQueryForLua)
        .Method("Execute", &ExecuteForLua);
}

} // namespace Kestrin
