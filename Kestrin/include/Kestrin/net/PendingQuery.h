#pragma once

#include <Tezzo/Clock.h>
#include <Tezzo/ExceptionCatcher.h>

#include <functional>
#include <utility>
#include <vector>

namespace Kestrin
{

/// Callbacks that share one question to the server. GL thread only.
template <class... Args>
class PendingQuery
{
public:
    using Callback = std::function<void(const Args&...)>;

    /// True when the caller has to ask, since no question is under way.
    [[nodiscard]] bool Add(Callback callback)
    {
        if (callback)
            m_callbacks.push_back(std::move(callback));
        if (m_isAsked)
            return false;
        m_isAsked = true;
        m_askedAt = Tezzo::Clock::Steady();
        return true;
    }

    bool IsAsked() const { return m_isAsked; }

    /// The question has gone unanswered for `limit`.
    bool IsOverdue(Tezzo::Clock::Duration limit) const
    {
        return m_isAsked && Tezzo::Clock::Steady() - m_askedAt >= limit;
    }

    /// What a callback throws is traced. One that asks again starts a new query.
    void Answer(const Args&... args)
    {
        m_isAsked = false;
        for (const Callback& callback : std::exchange(m_callbacks, {}))
            Tezzo::RunGuarded(callback, args...);
    }

    /// The question will not be answered. Its callbacks wait for the next one.
    void ForgetQuestion() { m_isAsked = false; }
    void Clear() { *this = {}; }

private:
    std::vector<Callback> m_callbacks;
    bool m_isAsked = false;
    Tezzo::Clock::Duration m_askedAt{};
};

} // namespace Kestrin
