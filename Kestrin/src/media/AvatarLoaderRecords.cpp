// When each account's picture was last fetched.

#include <Kestrin/media/AvatarLoader.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/SqliteComp.h>
#include <Tezzo/Clock.h>
#include <Tezzo/Sprintf.h>

#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace Kestrin
{
namespace
{

constexpr char DATABASE[] = "AvatarLoader";
constexpr char CREATE[] =
    "CREATE TABLE IF NOT EXISTS AvatarRecoreTable( AccountId INT PRIMARY KEY, CreateTime BIGINT )";
constexpr char SELECT[] = "SELECT [AccountId], [CreateTime] FROM AvatarRecoreTable";
constexpr char INSERT[] = "INSERT OR REPLACE INTO AvatarRecoreTable( AccountId, CreateTime ) VALUES ( %d, %d )";

std::tm LocalNow()
{
    const std::time_t wallTime = std::chrono::floor<std::chrono::seconds>(Tezzo::Clock::Local()).count();
    std::tm fields{};
    gmtime_r(&wallTime, &fields);
    fields.tm_isdst = -1;
    return fields;
}

template <class Number>
bool ReadColumn(const char* text, Number& number)
{
    if (!text)
        return false;

    const char* const end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, number);
    return error == std::errc() && stop == end;
}

} // namespace

std::string AvatarLoader::PathOf(AccountId account) const
{
    return m_folder + Tezzo::Sprintf("%d.png", account);
}

void AvatarLoader::OpenRecords()
{
    const auto sqlite = FindComp<SqliteComp>();
    sqlite->OpenDB(DATABASE);
    sqlite->Execute(DATABASE, CREATE, nullptr, nullptr);
    sqlite->Execute(DATABASE, SELECT, this, HandleRecord);

    std::error_code ignored;
    for (const auto& [account, time] : m_recordTimes)
        if (std::filesystem::is_regular_file(PathOf(account), ignored))
            m_avatars[account] = {STATUS_LOADED, AVATAR_ACCOUNT, PathOf(account)};
}

void AvatarLoader::CloseRecords()
{
    if (const auto sqlite = FindComp<SqliteComp>())
        sqlite->CloseDB(DATABASE);
}

int AvatarLoader::HandleRecord(void* loader, int /*columnCount*/, char** values, char** /*names*/)
{
    AccountId account = 0;
    std::int64_t time = 0;
    if (ReadColumn(values[0], account) && ReadColumn(values[1], time))
        static_cast<AvatarLoader*>(loader)->m_recordTimes[account] = time;
    return 0;
}

void AvatarLoader::UpdateRecordTime(AccountId account, bool writeRow)
{
    std::tm now = LocalNow();
    const std::int64_t time = m_recordTimes[account] = std::mktime(&now);
    if (const auto sqlite = FindComp<SqliteComp>(); sqlite && writeRow)
        sqlite->Execute(DATABASE, Tezzo::Sprintf(INSERT, account, time), nullptr, nullptr);
}

bool AvatarLoader::WasFetchedToday(AccountId account) const
{
    const auto record = m_recordTimes.find(account);
    if (record == m_recordTimes.end())
        return false;

    const std::time_t time = record->second;
    const std::tm today = LocalNow();
    std::tm then{};
    return localtime_r(&time, &then) && then.tm_year == today.tm_year && then.tm_yday == today.tm_yday;
}

} // namespace Kestrin
