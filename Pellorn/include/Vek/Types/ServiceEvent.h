#pragma once

#include <Vek/Stream.h>
#include <Vek/Types/Enums.h>

#include <memory>

namespace Vek
{

/// The types with a record of their own, and the two that no service sends.
enum ServiceEventType : std::uint8_t
{
    SERVICE_EVENT_ROULETTE = 2,
    SERVICE_EVENT_CONTEST = 5,
    SERVICE_EVENT_FAKE = 254,
    SERVICE_EVENT_UNDEF = 255,
};

/// A notice that a service pushes to the user. Its first byte tells which record it is.
struct ServiceEvent
{
    explicit ServiceEvent(ServiceEventType eventType = SERVICE_EVENT_UNDEF, ServiceType serviceType = {})
        : eventType(eventType), serviceType(serviceType)
    {}

    virtual ~ServiceEvent() = default;

    static std::shared_ptr<ServiceEvent> CreateFake() { return std::make_shared<ServiceEvent>(SERVICE_EVENT_FAKE); }

    virtual void WriteToStream(MemoryWriter& writer) const;
    virtual void ReadFromStream(MemoryReader& reader);

    ServiceEventType eventType;
    ServiceType serviceType;
    Tezzo::SharedBuffer data;
};

struct RouletteEvent : ServiceEvent
{
    RouletteEvent() = default;
    RouletteEvent(ServiceEventType eventType, std::uint16_t value, ServiceType serviceType)
        : ServiceEvent(eventType, serviceType), value(value)
    {}

    void WriteToStream(MemoryWriter& writer) const override;
    void ReadFromStream(MemoryReader& reader) override;

    std::uint16_t value = 0;
};

/// Only the contest service knows what the values mean.
struct ContestEvent : ServiceEvent
{
    ContestEvent() = default;
    ContestEvent(ServiceEventType eventType, std::uint32_t first, std::uint32_t second, std::int32_t third,
                 std::uint32_t fourth, std::uint32_t fifth, ServiceType serviceType)
        : ServiceEvent(eventType, serviceType), first(first), second(second), third(third), fourth(fourth), fifth(fifth)
    {}

    void WriteToStream(MemoryWriter& writer) const override;
    void ReadFromStream(MemoryReader& reader) override;

    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::int32_t third = 0;
    std::uint32_t fourth = 0;
    std::uint32_t fifth = 0;
};

using ServiceEvents = std::vector<std::shared_ptr<ServiceEvent>>;

void Serialize(MemoryWriter& writer, const std::shared_ptr<ServiceEvent>& event);

/// An unknown type gives null, with a warning, and leaves the reader where it was.
void Deserialize(MemoryReader& reader, std::shared_ptr<ServiceEvent>& event);

/// A 16-bit count, then the events. An event of an unknown type has no length, so nothing after it can be read: the
/// list ends before it, with the one warning.
void Deserialize(MemoryReader& reader, ServiceEvents& events);

} // namespace Vek
