// The user's records, as the Base server last reported them.

#include "UserClient.h"

#include <Tezzo/Trace.h>

namespace Vek
{
namespace
{

/// A member that is missing gives the record's defaults.
template <class Record>
void Replace(Record& record, const JsonValue& json, const char* key)
{
    // The reset comes first because the lookup that follows may find nothing, and then values from
    // the previous report would stay in the record.
    record = {};
    Detail::FindFromJson(json, key, record);
}

} // namespace

UserProfile UserClient::GetUserProfile() const
{
    const std::lock_guard lock(m_dataMutex);
    return m_profile;
}

UserStatus UserClient::GetUserStatus() const
{
    const std::lock_guard lock(m_dataMutex);
    return m_status;
}

ContestRecharge UserClient::GetContestRecharge() const
{
    const std::lock_guard lock(m_dataMutex);
    return m_contestRecharge;
}

UserCurrenciesCredit UserClient::GetUserCurrenciesCredit() const
{
    const std::lock_guard lock(m_dataMutex);
    return m_credit;
}

// Looks through the currencies in place under the lock, where GetUserCurrenciesCredit would first
// copy the whole credit.
bool UserClient::IsCurrency(const std::string& prizeCode) const
{
    const std::lock_guard lock(m_dataMutex);
    return Currency::IsCurrency(m_credit.currencies, prizeCode);
}

// Hands out each held refill once. `out` is written even when the result is false, so the caller
// must go by the result: a second call in a row gives the same data but returns false.
bool UserClient::TakeDailyRefillResult(DailyRefillResult& out)
{
    const std::lock_guard lock(m_dataMutex);
    out = m_dailyRefill;
    return std::exchange(m_hasDailyRefill, false);
}

bool UserClient::HoldDailyRefillResult(const DailyRefillResult& refill)
{
    const std::lock_guard lock(m_dataMutex);
    const bool isRefill = refill.refilledAmount != DailyRefillResult::NO_REFILL;
    m_dailyRefill = refill;
    // The exchange stores the new flag and yields the old one. The result is true only when a
    // refill was still waiting and this record, which brings none, has overwritten it; a new
    // refill replacing a waiting one gives false.
    return std::exchange(m_hasDailyRefill, isRefill) && !isRefill;
}

void UserClient::UpdateUserStatus(const UserStatus& status)
{
    const std::lock_guard lock(m_dataMutex);
    m_status = status;
}

void UserClient::UpdateContestRecharge(const ContestRecharge& recharge)
{
    const std::lock_guard lock(m_dataMutex);
    m_contestRecharge = recharge;
}

void UserClient::UpdateCurrencySetting(const CurrencySetting& setting)
{
    const std::lock_guard lock(m_dataMutex);
    for (const auto& detail : setting)
    {
        // This must be a reference, as the four assignments are meant for the stored balance. The
        // amount is left alone, and so are currencies that the setting does not name.
        auto& balance = Currency::Find(m_credit.currencies, detail.type);
        balance.desc = detail.displayName;
        balance.prizeCode = detail.code;
        balance.maximum = detail.maximum;
        balance.rate = detail.rate;
    }
}

std::int64_t UserClient::GetMoney(CurrencyType type) const
{
    auto credit = GetUserCurrenciesCredit();
    // Find gives access to a balance that can be written, so it works here on a private copy and
    // the lock is already released.
    return Currency::Find(credit.currencies, type).amount;
}

void UserClient::UpdateUserInfo(const std::string& text)
{
    JsonValue json;
    Tezzo::Check(json.TryParse(text).first, "ReadObject", "Vek::ParseJson( content, field, data )");

    // One lock spans all the records, so no getter can run between two of them and see a
    // half-applied report. HoldDailyRefillResult locks the same mutex again on this thread, so the
    // mutex has to be a recursive one.
    const std::lock_guard lock(m_dataMutex);
    DailyRefillResult refill;
    Replace(m_profile, json, "profile");
    Replace(m_status, json, "status");
    Replace(refill, json, "dailyRefill");
    Replace(m_contestRecharge, json, "recharge");
    Replace(m_credit, json, "credit");
    Replace(m_currencyRefill, json, "currencyRefill");

    if (HoldDailyRefillResult(refill))
    {
        Tezzo::Trace::WriteInfo("OnCommand B2U_USER_INFO ");
        Tezzo::Trace::WriteInfo("refill info does not take!!!!");
    }
}

void UserClient::UpdateCurrencyAmounts(const std::string& text)
{
    JsonValue json;
    if (!json.TryParse(text).first || json.GetType() != JSON_ARRAY)
        return;

    const JsonArray balances(json);
    const std::lock_guard lock(m_dataMutex);
    for (unsigned int i = 0; i < balances.Size(); ++i)
    {
        const auto element = balances.At(i);
        Currency balance;
        // An element that is no object, or lacks a readable type or amount, is skipped and the
        // rest still count. From a list of the number 7 and one whole balance, only the balance is
        // applied.
        if (element.GetType() == JSON_OBJECT &&
            JsonReader(element).Read("type", balance.type).Read("amount", balance.amount).IsWhole())
            m_credit.Change(balance.type, balance.amount);
    }
}

} // namespace Vek
