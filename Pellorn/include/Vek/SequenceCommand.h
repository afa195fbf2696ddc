#pragma once

// Lists and texts that are too long for one command arrive in parts, which carry the id of their list.

#include <Tezzo/Mutex.h>
#include <Vek/JsonCommand.h>

namespace Vek
{

struct SequenceCommandHeader
{
    std::uint32_t sequenceId = 0;
    bool isLast = false;
    std::uint16_t itemCount = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, sequenceId, isLast, itemCount); }
};

struct SequenceJsonCommandHeader
{
    std::uint32_t sequenceId = 0;
    bool isLast = false;
    std::string piece;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, sequenceId, isLast, piece); }
};

/// Gathers the items of one list at a time: a part of a newer list starts afresh, one of an older list is dropped.
/// Any thread.
template <class Item, class Extra>
class SequenceReceiver
{
public:
    virtual ~SequenceReceiver() = default;

    /// Reads one part. True when it completed the list: the owner then takes the items and resets.
    virtual bool Receive(MemoryReader& reader) = 0;

    bool Receive(const Command& command)
    {
        auto reader = command.GetContentReader();
        return Receive(reader);
    }

    void AssignTo(std::vector<Item>& out) const
    {
        const std::lock_guard lock(m_mutex);
        out = m_items;
    }

    /// Drops the items. If there were any, late parts of their list count as older from now on.
    void Reset()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_items.empty())
            ++m_sequenceId;
        Clear();
    }

    std::vector<Item> TakeItems()
    {
        const std::lock_guard lock(m_mutex);
        auto items = m_items;
        Reset();
        return items;
    }

    /// What came after the items of the last complete list.
    Extra GetExtra() const
    {
        const std::lock_guard lock(m_mutex);
        return m_extra;
    }

protected:
    /// Ids wrap, so they are compared by their distance.
    bool Accept(std::uint32_t sequenceId)
    {
        constexpr std::uint32_t HALF_WAY = 0x80000000;

        const std::uint32_t distance = sequenceId - m_sequenceId;
        if (m_sequenceId == 0)
            m_sequenceId = sequenceId;
        else if (distance > HALF_WAY)
            return false;
        else if (distance != 0 && distance != HALF_WAY)
        {
            m_sequenceId = sequenceId;
            Clear();
        }
        return true;
    }

    virtual void Clear() { m_items.clear(); }

    mutable Tezzo::Mutex m_mutex;
    std::vector<Item> m_items;
    Extra m_extra{};

private:
    std::uint32_t m_sequenceId = 0;
};

/// Each part holds whole items, and the last one the extra value too.
template <class Item, class Extra = EmptyType>
class SequenceCommandReceiver : public SequenceReceiver<Item, Extra>
{
public:
    using SequenceReceiver<Item, Extra>::Receive;

    bool Receive(MemoryReader& reader) override
    {
        const std::lock_guard lock(this->m_mutex);
        const auto header = reader.ReadObject<SequenceCommandHeader>();
        if (!this->Accept(header.sequenceId))
            return false;

        for (std::uint16_t i = 0; i < header.itemCount; ++i)
            this->m_items.push_back(ReadValue<Item>(reader));

        if constexpr (!std::is_empty_v<Extra>)
            if (header.isLast)
                this->m_extra = ReadValue<Extra>(reader);
        return header.isLast;
    }
};

/// Each part holds a piece of one JSON text, with the members "items" and "extends".
template <class Item, class Extra = EmptyType>
class SequenceJsonCommandReceiver : public SequenceReceiver<Item, Extra>
{
public:
    using SequenceReceiver<Item, Extra>::Receive;

    /// Throws when the joined text does not parse.
    bool Receive(MemoryReader& reader) override
    {
        const std::lock_guard lock(this->m_mutex);
        const auto header = reader.ReadObject<SequenceJsonCommandHeader>();
        if (!this->Accept(header.sequenceId))
            return false;

        m_text += header.piece;
        if (header.isLast)
            Parse({.content = std::exchange(m_text, {})});
        return header.isLast;
    }

private:
    void Parse(const JCommand& data)
    {
        Tezzo::Check(data.ReadObject("items", this->m_items), "Receive", R"(m_data.ReadObject("items", m_items))");
        if constexpr (!std::is_empty_v<Extra>)
            this->m_extra = data.ReadObject<Extra>("extends");
    }

    void Clear() override
    {
        this->m_items.clear();
        m_text.clear();
    }

    std::string m_text;
};

} // namespace Vek
