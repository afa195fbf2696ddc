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

/// How far one list in parts may grow: in items, and in bytes (of its parts' contents, or of its text). A lobby's
/// themes, a user's prizes, a store's products and a ranking's descriptions are expected to run to some hundreds of
/// items at most, and these bounds leave room for ten times that. A list that never ends costs at most some 20 MB (a
/// theme holds a 4 kB status buffer), and a text's bound is some five hundred parts of 2050 bytes.
struct SequenceBounds
{
    static constexpr std::size_t MAX_ITEMS = 4096;
    static constexpr std::size_t MAX_BYTES = 1024 * 1024;
};

/// Items that carry their own name or id. Two parts of such a list with the same bytes hold the same items: the second
/// was sent twice. Where items do not say which they are, two equal parts may well both be meant.
template <class Item>
concept NamesItself = Item::NAMES_ITSELF;

/// The digests of the parts that a list has taken.
class PartDigests
{
public:
    /// True, with a warning, for a part whose bytes equal those of one taken before.
    bool IsRepeat(std::uint32_t sequenceId, std::string_view part);
    void Clear() { m_digests = {}; }

private:
    std::set<std::size_t> m_digests;
};

/// Follows one list at a time through its parts, and says which to take. A part of an older list is dropped. One of a
/// newer list starts afresh: an unfinished list before it is dropped with a warning. A list that would grow past its
/// `SequenceBounds` is dropped with a warning, and its later parts with it, up to its last. Where the items name
/// themselves, a part that repeats one of the list is dropped with a warning. Its owner locks.
///
/// A sender numbers its lists one after another, so a part whose id is more than `MAX_ID_STEP` from the one followed,
/// ahead or behind, is taken for a corrupt id: it is dropped with a warning, and the lists go on. Only a second part
/// that lies within `MAX_ID_STEP` at or after such a one shows that the sender has truly moved on: the gate then
/// follows from the first of the two, whose list has lost that part and is dropped up to its last.
class SequenceGate
{
public:
    struct Part
    {
        std::uint32_t sequenceId = 0;
        bool isLast = false;
        std::size_t itemCount = 0;
        std::string_view bytes; ///< What the bounds count, and a repeat is told by.
    };

    explicit SequenceGate(bool dropsRepeats = false) : m_dropsRepeats(dropsRepeats) {}

    /// Whether to take the part. Before it returns, it calls `forget` when what is held must go.
    template <class Forget>
    bool Admit(const Part& part, const Forget& forget)
    {
        const Verdict verdict = Judge(part);
        if (verdict == Verdict::TAKE_AFRESH || verdict == Verdict::DROP_HELD)
            forget();
        return verdict == Verdict::TAKE || verdict == Verdict::TAKE_AFRESH;
    }

    /// Nothing of the list is held any more. Once it is done, its late parts count as older.
    void Close(bool isDone);

    /// Whether a part of this id belongs to a list that is dropped up to its last.
    bool IsDropping(std::uint32_t sequenceId) const
    {
        return m_isFollowing && m_isDropped && sequenceId == m_sequenceId;
    }

    /// The warning for a list that is dropped for its length.
    static void ReportTooLong(std::uint32_t sequenceId, std::size_t itemCount, std::size_t size);

    static constexpr std::uint32_t MAX_ID_STEP = 0x10000;

private:
    enum class Verdict
    {
        TAKE,
        TAKE_AFRESH,
        DROP,
        DROP_HELD,
    };

    Verdict Judge(const Part& part);
    Verdict JudgeStranger(const Part& part);
    Verdict Weigh(const Part& part, bool isNewer);
    void Restart(std::uint32_t sequenceId);
    void Forget();

    bool m_dropsRepeats;
    bool m_isFollowing = false;     ///< Any id is a list's own, 0 too; ids are followed from the first part on.
    std::uint32_t m_sequenceId = 0; ///< Of the list being gathered.
    std::optional<std::uint32_t> m_strangerId; ///< The last id taken for a corrupt one.
    bool m_isDropped = false;                  ///< Its later parts are dropped too.
    std::size_t m_parts = 0;
    std::size_t m_items = 0;
    std::size_t m_bytes = 0;
    PartDigests m_digests;
};

/// The pieces of one JSON text, joined in order from those of its own list, every one of them.
class SequenceText
{
public:
    /// False when the piece was dropped.
    bool Append(const SequenceJsonCommandHeader& part);
    /// The text, once its last piece is in. Its list stays open until `Close`.
    std::string Take() { return std::exchange(m_text, {}); }
    /// Nothing of the list is held any more. Once it is done, its late pieces count as older.
    void Close(bool isDone);

private:
    SequenceGate m_gate;
    std::string m_text;
};

/// Gathers the items of one list at a time, through its `SequenceGate`. Any thread.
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

    /// Drops the items. If there were any, or the list was complete, late parts of it count as older from now on.
    void Reset()
    {
        const std::lock_guard lock(m_mutex);
        Close(IsDone());
        Forget();
    }

    std::vector<Item> TakeItems()
    {
        const std::lock_guard lock(m_mutex);
        Close(IsDone());
        m_isComplete = false;
        return std::exchange(m_items, {});
    }

    /// What came after the items of the last complete list.
    Extra GetExtra() const
    {
        const std::lock_guard lock(m_mutex);
        return m_extra;
    }

protected:
    virtual void Close(bool isDone) = 0;

    /// Gives back the memory of the items.
    void Forget()
    {
        m_items = std::vector<Item>();
        m_isComplete = false;
    }

    /// An empty list that is complete uses up its id too.
    bool IsDone() const { return m_isComplete || !m_items.empty(); }

    mutable Tezzo::Mutex m_mutex;
    std::vector<Item> m_items;
    bool m_isComplete = false; ///< The last part is in.
    Extra m_extra{};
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
        const std::string_view bytes(reinterpret_cast<const char*>(reader.Current()), reader.Remaining());
        const auto header = reader.ReadObject<SequenceCommandHeader>();
        if (!m_gate.Admit({header.sequenceId, header.isLast, header.itemCount, bytes}, [this] { this->Forget(); }))
            return false;

        for (std::uint16_t i = 0; i < header.itemCount; ++i)
            this->m_items.push_back(ReadValue<Item>(reader));

        if constexpr (!std::is_empty_v<Extra>)
            if (header.isLast)
                this->m_extra = ReadValue<Extra>(reader);
        this->m_isComplete = header.isLast;
        return header.isLast;
    }

    /// Whether the part belongs to a list that is dropped up to its last, and so will be dropped unread.
    bool IsDropping(MemoryReader part) const
    {
        if (part.Remaining() < sizeof(std::uint32_t))
            return false;
        const std::uint32_t sequenceId = part.ReadUint32();
        const std::lock_guard lock(this->m_mutex);
        return m_gate.IsDropping(sequenceId);
    }

private:
    void Close(bool isDone) override { m_gate.Close(isDone); }

    SequenceGate m_gate{NamesItself<Item>};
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
        if (!m_text.Append(header) || !header.isLast)
            return false;

        // A text that does not read leaves its list open, as a part that does not read does.
        this->Forget();
        const JCommand data{.content = m_text.Take()};
        Parse(data);
        m_text.Close(true);
        if (this->m_items.size() <= SequenceBounds::MAX_ITEMS)
            return true;

        SequenceGate::ReportTooLong(header.sequenceId, this->m_items.size(), data.content.size());
        this->Forget();
        return false;
    }

private:
    void Parse(const JCommand& data)
    {
        Tezzo::Check(data.ReadObject("items", this->m_items), "Receive", R"(m_data.ReadObject("items", m_items))");
        if constexpr (!std::is_empty_v<Extra>)
            this->m_extra = data.ReadObject<Extra>("extends");
    }

    /// A list that reads is closed as soon as its last piece is in.
    void Close(bool) override { m_text.Close(false); }

    SequenceText m_text;
};

} // namespace Vek
