#include <Vek/Command.h>

#include <Tezzo/Sprintf.h>

#include <algorithm>

namespace Vek
{

namespace
{

/// Shared by the commands that have no room, so that making one takes no chunk. It lives until the process ends, and
/// so outlasts every command.
const Tezzo::SharedBuffer& NoRoom()
{
    static const auto* buffer = new Tezzo::SharedBuffer(0);
    return *buffer;
}

} // namespace

Command::Command() : Command(0, NoRoom()) {}

Command::Command(std::uint8_t type) : m_type(type), m_content(CAPACITY), m_contentLength(0) {}

Command::Command(std::uint8_t type, const void* content, std::uint32_t length)
    : Command(type, Tezzo::SharedBuffer(length))
{
    std::copy_n(static_cast<const std::uint8_t*>(content), length, m_content.Data());
}

Command::Command(std::uint8_t type, const Tezzo::SharedBuffer& content)
    : m_type(type), m_content(content), m_contentLength(content.Size())
{}

Command::Command(const Command& other)
    : m_type(other.m_type), m_content(other.GetBufferSize()), m_contentLength(other.m_contentLength),
      m_readPosition(other.m_readPosition), m_serial(other.m_serial)
{
    std::copy_n(other.GetContent(), m_contentLength, m_content.Data());
}

Command Command::Clone() const
{
    DrawSerial();
    return *this;
}

Command Command::Rewound() const
{
    Command copy = *this;
    copy.m_readPosition = 0;
    return copy;
}

void Command::WriteToStream(MemoryWriter& writer) const
{
    VekLegacy::PacketHeader{m_serial, static_cast<std::uint16_t>(m_contentLength), m_type}.WriteToStream(writer);
    writer.Write(GetContent(), m_contentLength);
}

/// A command whose room is its own and large enough reads into it, so that reading a stream of commands into one takes
/// nothing from the pool. Content that is cut short leaves the command as it was.
void Command::ReadFromStream(MemoryReader& reader)
{
    const auto header = reader.ReadObject<VekLegacy::PacketHeader>();
    const bool keepsRoom =
        !m_content.IsShared() && m_content.Size() >= header.length && reader.Remaining() >= header.length;
    Tezzo::SharedBuffer content = keepsRoom ? m_content : Tezzo::SharedBuffer(header.length);
    reader.Read(content.Data(), header.length);

    m_content = content;
    m_serial = header.serial;
    m_type = header.type;
    m_contentLength = header.length;
    m_readPosition = 0;
}

std::string Command::ToString() const
{
    return Tezzo::Sprintf("{type=%u,contentLength=%u}", m_type, m_contentLength);
}

std::uint8_t Command::DrawSerial()
{
    constexpr unsigned int SERIAL_COUNT = 255;
    return ++m_counter % SERIAL_COUNT;
}

} // namespace Vek
