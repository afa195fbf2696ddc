#include <Vek/SequenceCommand.h>

#include <Tezzo/Report.h>

namespace Vek
{

bool PartDigests::IsRepeat(std::uint32_t sequenceId, std::string_view body, std::string_view header)
{
    constexpr std::size_t MIXER = 0x9E3779B97F4A7C15;

    const std::hash<std::string_view> hash;
    if (m_digests.insert(hash(body) ^ (hash(header) * MIXER)).second)
        return false;
    Tezzo::Report::Warning("Receive", "A part of the list came twice; the repeat is dropped")
        .Detail("  sequenceId: %u, size: %u", sequenceId, static_cast<unsigned>(body.size()));
    return true;
}

bool SequenceText::Append(const SequenceJsonCommandHeader& part)
{
    if (m_droppedId == part.sequenceId)
    {
        if (part.isLast)
            m_droppedId.reset();
        return false;
    }

    m_droppedId.reset();
    if (m_pieces.IsRepeat(part.sequenceId, part.piece, std::to_string(part.sequenceId) + (part.isLast ? "+" : "-")))
        return false;
    if (part.piece.size() > MAX_SIZE - m_text.size())
    {
        Tezzo::Report::Warning("Append", "The list's text is too long")
            .Detail("  sequenceId: %u, size: %u, maxSize: %u", part.sequenceId, m_text.size() + part.piece.size(),
                    MAX_SIZE);
        Take();
        if (!part.isLast)
            m_droppedId = part.sequenceId;
        return false;
    }

    m_text += part.piece;
    return true;
}

std::string SequenceText::Take()
{
    m_pieces.Clear();
    return std::exchange(m_text, {});
}

void SequenceText::Clear()
{
    Take();
    m_droppedId.reset();
}

} // namespace Vek
