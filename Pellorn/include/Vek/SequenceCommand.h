#pragma once

// Lists and texts that are too long for one command arrive in parts, which carry the id of their list.

#include <Tezzo/Mutex.h>
#include <Vek/JsonCommand.h>

#include <optional>
#include <set>
#include <string_view>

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

/// What a list has received. A part whose bytes, its header's among them, equal those of one that the list already has
/// was sent twice: it is dropped, with a warning.
class PartDigests
{
public:
    /// True for a repeat. A part that is not at hand as its bytes is given as its header's fields and its body.
    bool IsRepeat(std::uint32_t sequenceId, std::string_view body, std::string_view header = {});
    void Clear() { m_digests.clear(); }

private:
    std::set<std::size_t> m_digests;
};

/// The pieces of one JSON text, joined as they arrive. A text that would grow past MAX_SIZE is dropped with a warning,
/// and so are the later pieces of its list, up to its last; a piece of another list starts afresh. A piece that the
/// text already has is dropped as a repeat.
class SequenceText
{
public:
    /// Each part carries at most 2050 bytes of text, so this is some five hundred parts: far more than any list
    /// needs, and little enough to parse and hand to a script in one piece.
    static constexpr std::size_t MAX_SIZE = 1024 * 1024;

    /// False when the piece was dropped.
    bool Append(const SequenceJsonCommandHeader& part);
    std::string Take();
    void Clear();

private:
    std::string m_text;
    std::optional<std::uint32_t> m_droppedId;
    PartDigests m_pieces;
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

    bool IsRepeat(std::uint32_t sequenceId, std::string_view part) { return m_parts.IsRepeat(sequenceId, part); }

    /// The bytes of the part that the reader is at.
    static std::string_view PartOf(const MemoryReader& reader)
    {
        return {reinterpret_cast<const char*>(reader.Current()), reader.Remaining()};
    }

    virtual void Clear()
    {
        m_items.clear();
        m_parts.Clear();
    }

    mutable Tezzo::Mutex m_mutex;
    std::vector<Item> m_items;
    Extra m_extra{};

private:
    std::uint32_t m_sequenceId = 0;
    PartDigests m_parts; ///< Of the list being gathered.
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
        const auto part = this->PartOf(reader);
        const auto header = reader.ReadObject<SequenceCommandHeader>();
        if (!this->Accept(header.sequenceId) || this->IsRepeat(header.sequenceId, part))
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

        if (!m_text.Append(header))
            return false;
        if (header.isLast)
            Parse({.content = m_text.Take()});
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
        SequenceReceiver<Item, Extra>::Clear();
        m_text.Clear();
    }

    SequenceText m_text;
};

} // namespace Vek
