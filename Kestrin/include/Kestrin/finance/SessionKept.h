#pragma once

#include <Tezzo/Mutex.h>
#include <Vek/IServiceClient.h>
#include <Vek/IUserClient.h>

#include <vector>

namespace Kestrin
{

/// The session's one `Kept`, made on first use. The session's finance channel holds it, so that it outlives the scenes
/// and goes when the session releases its channels. It hears the channel's commands through `OnCommand`, on the
/// session's thread, under the key `Kept::HANDLER_KEY`. Any thread.
template <class Kept>
std::shared_ptr<Kept> KeptBySession(const std::shared_ptr<Vek::IUserClient>& session)
{
    struct Entry
    {
        std::weak_ptr<Vek::IUserClient> session;
        std::weak_ptr<Kept> kept;
    };
    static Tezzo::SimpleMutex mutex;
    static std::vector<Entry> entries;

    const std::lock_guard lock(mutex);
    std::erase_if(entries, [](const Entry& entry) { return entry.session.expired() || entry.kept.expired(); });
    for (const Entry& entry : entries)
        if (auto kept = entry.kept.lock(); kept && entry.session.lock() == session)
            return kept;

    auto kept = std::make_shared<Kept>();
    session->CreateServiceClient(Vek::SERVICE_FINANCE)
        ->AddCommandHandler(Kept::HANDLER_KEY, [kept](const Vek::Command& command) { kept->OnCommand(command); });
    entries.push_back({session, kept});
    return kept;
}

} // namespace Kestrin
