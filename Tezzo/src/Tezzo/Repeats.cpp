#include <Tezzo/Repeats.h>

#include <Tezzo/TickCountManager.h>

#include <utility>

namespace Tezzo
{

bool Repeats::IsNew(std::string_view cause)
{
    bool isNew = false;
    Counts due;
    {
        const std::lock_guard lock(m_mutex);
        if (const auto known = m_untold.find(cause); known != m_untold.end())
            ++known->second;
        else
        {
            if (m_untold.size() == MAX_CAUSES)
            {
                due = TakeUntold();
                m_untold.clear();
            }
            m_untold.emplace(cause, 0);
            isNew = true;
        }
        if (TickCountManager::GetTickCount() - m_toldAt >= TOLD_EVERY_MS)
        {
            Counts more = TakeUntold();
            due.insert(due.end(), more.begin(), more.end());
        }
    }
    Tell(m_teller, due);
    return isNew;
}

void Repeats::TellAll(const Teller& teller)
{
    Counts due;
    {
        const std::lock_guard lock(m_mutex);
        due = TakeUntold();
    }
    Tell(teller, due);
}

void Repeats::Forget()
{
    const std::lock_guard lock(m_mutex);
    m_untold.clear();
}

Repeats::Counts Repeats::TakeUntold()
{
    Counts untold;
    for (auto& [cause, count] : m_untold)
        if (count > 0)
            untold.emplace_back(cause, std::exchange(count, 0));
    m_toldAt = TickCountManager::GetTickCount();
    return untold;
}

void Repeats::Tell(const Teller& teller, const Counts& counts)
{
    if (teller)
        for (const auto& [cause, count] : counts)
            teller(cause, count);
}

} // namespace Tezzo
