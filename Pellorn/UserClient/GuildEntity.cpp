/*
 * Subscribes the chat room to guild channels and publishes to them, keeping `m_channels` in step
 * with the commands sent. A channel outside that set gets a warning in the log and no publish or
 * unsubscribe command.
 */
#include "GuildEntity.h"

#include <Tezzo/Trace.h>

namespace Vek
{

using Tezzo::Trace::WriteWarning;

void GuildEntity::Publish(const ChannelId& channel, const ThemeChat& message)
{
    if (!m_channels.contains(channel))
        return WriteWarning("Publish to not subscribed channel #%u.%u", channel.id, channel.type);

    Command command(U2G_CHATROOM_PUBLISH);
    command.WriteContent(channel, message);
    m_room.SendChannelCommand(channel, command);
}

void GuildEntity::Subscribe(const ChannelId& channel)
{
    // `insert` tells when the channel is already held, so a repeat sends no second command.
    if (!m_channels.insert(channel).second)
        return WriteWarning("Already subscribe to channel #%u.%u", channel.id, channel.type);
    m_room.SendChannelCommand(channel, Command(U2G_CHATROOM_SUBSCRIBE, channel));
}

void GuildEntity::Unsubscribe(const ChannelId& channel)
{
    if (m_channels.erase(channel) == 0)
        return WriteWarning("Unsubscribe to not subscribed channel #%u.%u", channel.id, channel.type);
    m_room.SendChannelCommand(channel, Command(U2G_CHATROOM_UNSUBSCRIBE, channel));
}

void GuildEntity::OnNotifyTopic(const ChannelId& channel, const ThemeChat& message)
{
    // Runs on the worker thread, so it must leave `m_channels`, which has no lock, alone.
    m_room.OnReceiveChannelMessage(channel, message);
}

void GuildEntity::UnsubscribeAll()
{
    // Loops over a copy, since `Unsubscribe` erases from `m_channels` and would invalidate the
    // iterator in use.
    for (const auto& channel : std::set(m_channels))
        Unsubscribe(channel);
}

} // namespace Vek
