#include <Vek/SequenceCommand.h>

#include <Tezzo/Report.h>

namespace Vek
{

bool SequenceText::Append(const SequenceJsonCommandHeader& part)
{
    if (m_droppedId == part.sequenceId)
    {
        if (part.isLast)
            m_droppedId.reset();
        return false;
    }

    m_droppedId.reset();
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

void SequenceText::Clear()
{
    Take();
    m_droppedId.reset();
}

} // namespace Vek
