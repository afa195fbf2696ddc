#include <Vek/Types/ServiceEvent.h>

#include <Tezzo/Report.h>

#include <algorithm>

namespace Vek
{
namespace
{

/// The types whose events carry nothing but their data.
constexpr std::uint8_t PLAIN_TYPES[] = {7, 8, 11, SERVICE_EVENT_FAKE};

std::shared_ptr<ServiceEvent> MakeEvent(std::uint8_t type)
{
    if (type == SERVICE_EVENT_ROULETTE)
        return std::make_shared<RouletteEvent>();
    if (type == SERVICE_EVENT_CONTEST)
        return std::make_shared<ContestEvent>();
    if (std::ranges::count(PLAIN_TYPES, type))
        return std::make_shared<ServiceEvent>();

    Tezzo::Report::Warning("Deserialize", "Unknown service event type").Detail("  type: %u", type);
    return nullptr;
}

} // namespace

void ServiceEvent::WriteToStream(MemoryWriter& writer) const
{
    WriteFields(writer, eventType, As<std::uint8_t>(serviceType), data);
}

void ServiceEvent::ReadFromStream(MemoryReader& reader)
{
    ReadFields(reader, eventType, As<std::uint8_t>(serviceType), data);
}

void RouletteEvent::WriteToStream(MemoryWriter& writer) const
{
    ServiceEvent::WriteToStream(writer);
    WriteFields(writer, value);
}

void RouletteEvent::ReadFromStream(MemoryReader& reader)
{
    ServiceEvent::ReadFromStream(reader);
    ReadFields(reader, value);
}

void ContestEvent::WriteToStream(MemoryWriter& writer) const
{
    ServiceEvent::WriteToStream(writer);
    WriteFields(writer, first, second, third, fourth, fifth);
}

void ContestEvent::ReadFromStream(MemoryReader& reader)
{
    ServiceEvent::ReadFromStream(reader);
    ReadFields(reader, first, second, third, fourth, fifth);
}

void Serialize(MemoryWriter& writer, const std::shared_ptr<ServiceEvent>& event)
{
    if (!event)
        throw Tezzo::Exception("Serialize", Tezzo::Exception::INVALID_ARGUMENT);
    event->WriteToStream(writer);
}

void Deserialize(MemoryReader& reader, std::shared_ptr<ServiceEvent>& event)
{
    event = MakeEvent(reader.PeekUint8());
    if (event)
        event->ReadFromStream(reader);
}

void Deserialize(MemoryReader& reader, ServiceEvents& events)
{
    const std::size_t count = reader.ReadUint16();
    events.clear();
    while (events.size() < count)
    {
        auto& event = events.emplace_back();
        Deserialize(reader, event);
        if (!event)
            return events.pop_back();
    }
}

} // namespace Vek
