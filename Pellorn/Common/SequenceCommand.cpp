#include <Vek/SequenceCommand.h>

#include <Tezzo/Report.h>

namespace Vek
{

bool PartDigests::IsRepeat(std::uint32_t sequenceId, std::string_view part)
{
    if (m_digests.insert(std::hash<std::string_view>()(part)).second)
        return false;
    Tezzo::Report::Warning("Receive", "A part of the list came twice; the repeat is dropped")
        .Detail("  sequenceId: %u, size: %u", sequenceId, static_cast<unsigned>(part.size()));
    return true;
}

void SequenceGate::Close(bool isDone)
{
    Forget();
    if (isDone)
        ++m_sequenceId;
}

void SequenceGate::ReportTooLong(std::uint32_t sequenceId, std::size_t itemCount, std::size_t size)
{
    Tezzo::Report::Warning("Receive", "The list is too long; it is dropped")
        .Detail("  sequenceId: %u, items: %u, size: %u, maxItems: %u, maxSize: %u", sequenceId, itemCount, size,
                SequenceBounds::MAX_ITEMS, SequenceBounds::MAX_BYTES);
}

SequenceGate::Verdict SequenceGate::Judge(const Part& part)
{
    // Ids wrap, so they are compared by their distance; one half-way round counts as the same list.
    constexpr std::uint32_t HALF_WAY = 0x80000000;

    const std::uint32_t distance = part.sequenceId - m_sequenceId;
    const std::uint32_t behind = m_sequenceId - part.sequenceId;
    if (!std::exchange(m_isFollowing, true))
        m_sequenceId = part.sequenceId;
    else if (distance > MAX_ID_STEP && behind > MAX_ID_STEP && distance != HALF_WAY)
        return JudgeStranger(part);
    else if (distance > HALF_WAY)
        return Verdict::DROP;
    else if (distance != 0 && distance != HALF_WAY)
    {
        Restart(part.sequenceId);
        return Weigh(part, true);
    }
    return Weigh(part, false);
}

/// A part whose id lies far from the list that is followed.
SequenceGate::Verdict SequenceGate::JudgeStranger(const Part& part)
{
    const auto stranger = std::exchange(m_strangerId, part.sequenceId);
    if (!stranger || part.sequenceId - *stranger > MAX_ID_STEP)
    {
        Tezzo::Report::Warning("Receive", "The list id is far from that of the lists before; the part is dropped")
            .Detail("  sequenceId: %u, following: %u, maxStep: %u", part.sequenceId, m_sequenceId, MAX_ID_STEP);
        return Verdict::DROP;
    }

    // The sender has moved on. The list of the first stranger lacks that part; what is held goes too.
    m_strangerId.reset();
    Restart(*stranger);
    m_isDropped = true;
    const Verdict verdict = Judge(part);
    return verdict == Verdict::DROP ? Verdict::DROP_HELD : verdict;
}

SequenceGate::Verdict SequenceGate::Weigh(const Part& part, bool isNewer)
{
    if (m_isDropped)
    {
        if (part.isLast)
            Close(true);
        return Verdict::DROP;
    }
    if (m_dropsRepeats && m_digests.IsRepeat(part.sequenceId, part.bytes))
        return Verdict::DROP;

    if (part.itemCount > SequenceBounds::MAX_ITEMS - m_items || part.bytes.size() > SequenceBounds::MAX_BYTES - m_bytes)
    {
        ReportTooLong(part.sequenceId, m_items + part.itemCount, m_bytes + part.bytes.size());
        Forget();
        m_isDropped = !part.isLast;
        if (part.isLast)
            ++m_sequenceId;
        return Verdict::DROP_HELD;
    }

    ++m_parts;
    m_items += part.itemCount;
    m_bytes += part.bytes.size();
    return isNewer ? Verdict::TAKE_AFRESH : Verdict::TAKE;
}

void SequenceGate::Restart(std::uint32_t sequenceId)
{
    if (m_parts != 0)
        Tezzo::Report::Warning("Receive", "A newer list came before the last part of this one; this one is dropped")
            .Detail("  sequenceId: %u, parts: %u, newer: %u", m_sequenceId, m_parts, sequenceId);
    Forget();
    m_sequenceId = sequenceId;
}

void SequenceGate::Forget()
{
    m_isDropped = false;
    m_parts = m_items = m_bytes = 0;
    m_digests.Clear();
}

bool SequenceText::Append(const SequenceJsonCommandHeader& part)
{
    if (!m_gate.Admit({part.sequenceId, part.isLast, 0, part.piece}, [this] { m_text = std::string(); }))
        return false;
    m_text += part.piece;
    return true;
}

void SequenceText::Close(bool isDone)
{
    m_gate.Close(isDone);
    m_text = std::string();
}

} // namespace Vek
