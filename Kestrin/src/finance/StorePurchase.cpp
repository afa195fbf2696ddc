#include <Kestrin/finance/StorePurchase.h>

#include <Kestrin/finance/StoreSale.h>
#include <Tezzo/Report.h>

namespace Kestrin
{

StorePurchase::~StorePurchase()
{
    if (m_running && m_running->isSelling)
        Tezzo::Report::Warning("~StorePurchase", "The session ended before the store's outcome came")
            .Detail("  product: %s", m_running->productName);
    for (const Outcome& outcome : m_kept)
        Tezzo::Report::Warning("~StorePurchase", "The session ended before a deposit component reported the purchase")
            .Detail("  product: %s, ok: %d", outcome.productName, outcome.isPurchased);
}

std::string StorePurchase::GetProductName() const
{
    const std::lock_guard lock(m_mutex);
    return m_running ? m_running->productName : "";
}

bool StorePurchase::Begin(const std::string& productName, std::string& running)
{
    const std::lock_guard lock(m_mutex);
    const auto selling = StoreSale::GetProductName();
    if (m_running || selling)
    {
        running = m_running ? m_running->productName : *selling;
        return false;
    }
    m_running = Running{productName};
    return true;
}

bool StorePurchase::StartSale(const std::string& productName)
{
    const std::lock_guard lock(m_mutex);
    if (!m_running || m_running->isSelling || m_running->productName != productName)
        return false;
    m_running->isSelling = true;
    return true;
}

bool StorePurchase::IsSelling(const std::string& productName) const
{
    const std::lock_guard lock(m_mutex);
    return m_running && m_running->isSelling && m_running->productName == productName;
}

void StorePurchase::EndCheck(const std::string& productName)
{
    const std::lock_guard lock(m_mutex);
    if (m_running && !m_running->isSelling && m_running->productName == productName)
        m_running.reset();
}

void StorePurchase::AbandonCheck()
{
    const std::lock_guard lock(m_mutex);
    if (m_running && !m_running->isSelling)
        m_running.reset();
}

std::optional<StorePurchase::Outcome> StorePurchase::Finish(bool isPurchased)
{
    const std::lock_guard lock(m_mutex);
    if (!m_running || !m_running->isSelling)
        return std::nullopt;
    return Outcome{std::exchange(m_running, std::nullopt)->productName, isPurchased};
}

void StorePurchase::Keep(const Outcome& outcome)
{
    const std::lock_guard lock(m_mutex);
    m_kept.push_back(outcome);
}

std::optional<StorePurchase::Outcome> StorePurchase::TakeKept()
{
    const std::lock_guard lock(m_mutex);
    if (m_kept.empty())
        return std::nullopt;
    Outcome outcome = std::move(m_kept.front());
    m_kept.pop_front();
    return outcome;
}

} // namespace Kestrin
