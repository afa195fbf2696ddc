#pragma once

#include <Vek/ChatroomModel.h>

#include <set>

namespace Vek
{

template <class Topic, class Message>
class Publisher
{
public:
    virtual ~Publisher() = default;
    virtual void Publish(const Topic& topic, const Message& message) = 0;
};

template <class Topic, class Message>
class Subscriber
{
public:
    virtual ~Subscriber() = default;
    virtual void Subscribe(const Topic& topic) = 0;
    virtual void Unsubscribe(const Topic& topic) = 0;
    virtual void OnNotifyTopic(const Topic& topic, const Message& message) = 0;
};

template <class Topic, class Message>
class Entity : public Publisher<Topic, Message>, public Subscriber<Topic, Message>
{};

/// The guild channels of an enabled chat room, which alone calls it: `OnNotifyTopic` on the session's worker thread,
/// the rest on the app's. Either may be the one to destroy it, so its destruction sends nothing.
class GuildEntity : public Entity<ChannelId, ThemeChat>
{
public:
    explicit GuildEntity(ChatroomModel& room) : m_room(room) {}

    void Publish(const ChannelId& channel, const ThemeChat& message) override;
    void Subscribe(const ChannelId& channel) override;
    void Unsubscribe(const ChannelId& channel) override;
    void OnNotifyTopic(const ChannelId& channel, const ThemeChat& message) override;

    void UnsubscribeAll();

private:
    ChatroomModel& m_room;
    std::set<ChannelId> m_channels;
};

} // namespace Vek
