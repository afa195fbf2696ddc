/*
 * Drives the SQLite component from Lua and compares what its handlers record with the expected
 * rows and result codes. The fixture boots the app, defines the script helpers Run and Query, then
 * opens 'game' and fills table t, so a test begins with two rows in an open database. Run and
 * Query fold an outcome table into one string, which keeps the checks plain text comparisons.
 */
#include <Kestrin/Testing/TestFramework.h>

#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{
namespace
{

using testing::HasSubstr;
using testing::IsEmpty;

class SqliteCompTest : public testing::Test, public TestFramework
{
protected:
    SqliteCompTest()
    {
        // Start comes first, since it creates the global sql that the next two lines use. The
        // checks are EXPECT because ASSERT returns from its function, which a constructor does not
        // allow.
        Start();
        EXPECT_EQ(Eval<int>("sql:OpenDB('game')"), 0);
        EXPECT_EQ(Eval(R"lua(Run "create table t (id, name); insert into t values (1, 'one'), (2, NULL)")lua"), "0");
    }

    void Start()
    {
        Boot();
        // A row builds up in self.row: Begin starts it as {'row'}, HandleColumn appends its
        // arguments joined by ':', and End records the whole, as in "row 0:id:1 1:name:one". onEnd
        // replaces just the last step. The database is left closed, which the test that boots
        // twice relies on.
        RunScript(R"(
            sql = Kestrin.GetSQLiteComp()
            local function Describe(outcome) return outcome.result .. (outcome.msg and ' ' .. outcome.msg or '') end
            function Run(text, name) return Describe(sql:ExecuteNonQuery{m_dbName = name or 'game', m_cmd = text}) end
            function Query(text, columns, onEnd)
                return Describe(sql:Execute{
                    m_dbName = 'game', m_cmd = text, m_columnLen = columns,
                    HandleColumnBegin = function(self) self.row = {'row'} end,
                    HandleColumn = function(self, ...) table.insert(self.row, table.concat({...}, ':')) end,
                    HandleColumnEnd = onEnd or function(self) Record(unpack(self.row)) end})
            end)");
    }
};

TEST_F(SqliteCompTest, RowsArriveWithAsManyColumnsAsAreAskedForAndExist)
{
    const std::pair<std::string, Lines> CASES[] = {
        {"'select * from t', 9", {"row 0:id:1 1:name:one", "row 0:id:2 1:name:NULL"}},
        {"'select * from t', 1", {"row 0:id:1", "row 0:id:2"}},
        {"'select * from t', -1", {"row", "row"}},
        {"'select * from t'", {"row", "row"}},
        {"'select * from t where id = 3', 2", {}},
        {"'pragma empty_result_callbacks = 1; select * from t where id = 3', 2", {}},
    };
    for (const auto& [arguments, rows] : CASES)
    {
        EXPECT_EQ(Eval("Query(" + arguments + ")"), "0") << arguments;
        EXPECT_EQ(TakeRecords(), rows) << arguments;
    }
}

TEST_F(SqliteCompTest, FailuresAreCodes)
{
    // 200 answers a name that is already open and 201 one that is not; 1 and 14 are SQLite's own
    // SQLITE_ERROR and SQLITE_CANTOPEN.
    EXPECT_EQ(Eval<int>("sql:OpenDB('game')"), 200);
    EXPECT_EQ(Eval<int>("sql:CloseDB('other')"), 201);
    EXPECT_EQ(Eval("Run('select 1', 'other')"), "201");
    EXPECT_EQ(Eval("Run('select * from missing')"), "1 no such table: missing");
    EXPECT_EQ(Eval<int>("sql:OpenDB('no/folder')"), 14);
    EXPECT_FALSE(Eval<bool>("sql:IsDBOpened('no/folder')"));
}

TEST_F(SqliteCompTest, ADatabaseThatCannotBeOpenedIsNamedOnce)
{
    const Tezzo::Testing::TraceCapture trace;
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(Eval<int>("sql:OpenDB('no/folder')"), 14);
    EXPECT_EQ(Eval("Run('select * from missing')"), "1 no such table: missing");

    const std::string text = trace.Text();
    EXPECT_THAT(text, HasSubstr("sql/no/folder.db, reason: No such file or directory\n"));
    EXPECT_EQ(std::ranges::count(trace.Lines(), "WARNING: WriteFile - File cannot be written"), 1) << text;
}

TEST_F(SqliteCompTest, HandlerErrorEndsTheStatementsAndReachesTheCaller)
{
    // The error comes on the first of two rows, so one record and a count that is still 2 show
    // that neither the second row nor the delete ran.
    EXPECT_THAT(ErrorOf("Query('select * from t; delete from t', 0, function() Record('row') error('bad row') end)"),
                HasSubstr("bad row"));
    EXPECT_EQ(TakeRecords(), Lines{"row"});
    TakeScriptErrors();

    RunScript("Query('select count(*) as n from t', 1)");
    EXPECT_EQ(TakeRecords(), Lines{"row 0:n:2"});
    EXPECT_EQ(Eval<int>("sql:CloseDB('game')"), 0);
}

TEST_F(SqliteCompTest, AHandlerThatLacksAMethodForARowIsToldWhichAndNothingElseIs)
{
    const auto execute = [](const std::string& fields) {
        return ErrorOf("sql:Execute{m_dbName = 'game', m_cmd = 'select * from t', " + fields + "}");
    };
    const std::string BEGIN = "HandleColumnBegin = function() end";
    const std::string COLUMN = "HandleColumn = function() end";
    const std::string END = "HandleColumnEnd = function() end";
    const std::pair<std::string, std::string> cases[] = {
        {BEGIN + ", " + COLUMN + ", m_columnLen = 1", "(field 'HandleColumnEnd' expected function, got nil)"},
        {COLUMN + ", " + END, "(field 'HandleColumnBegin' expected function, got nil)"},
        {BEGIN + ", " + END + ", m_columnLen = 1", "(field 'HandleColumn' expected function, got nil)"},
        // No column is asked for, so none is handed over.
        {BEGIN + ", " + END, ""},
    };
    for (const auto& [fields, told] : cases)
        EXPECT_EQ(execute(fields), told.empty() ? "" : "test:1: bad argument #1 to 'Execute' " + told) << fields;
    EXPECT_THAT(TakeScriptErrors(), IsEmpty());
}

TEST_F(SqliteCompTest, DatabaseStaysOpenWhenAHandlerClosesIt)
{
    // Inside the handler the select is still running, so CloseDB gives 5, SQLITE_BUSY, and
    // CloseAllDB closes 'other' alone; once Query returns, the same close gives 0.
    RunScript(R"(
        sql:OpenDB('other')
        Query('select 1', 0, function() Record(sql:CloseDB('game')) sql:CloseAllDB() end)
        Record(sql:IsDBOpened('game'), sql:IsDBOpened('other'))
        Record(sql:CloseDB('game'), sql:IsDBOpened('game')))");
    EXPECT_EQ(TakeRecords(), (Lines{"5", "true false", "0 false"}));
}

TEST_F(SqliteCompTest, DataOutlivesTheAppInAFileOfItsName)
{
    Shutdown();
    EXPECT_TRUE(writable.Has("sql/game.db"));

    Start();
    // The new boot has opened nothing, so the first Query gives 201; after OpenDB the old rows are
    // there.
    RunScript("Record(Query('select 1'), sql:OpenDB('game')) Query('select name from t limit 1', 1)");
    EXPECT_EQ(TakeRecords(), (Lines{"201 0", "row 0:name:one"}));
}

} // namespace
} // namespace Kestrin::Testing
