#pragma once

#include <Tezzo/Interlocked.h>
#include <Vek/Stream.h>

#include <string_view>

namespace VekLegacy
{

/// What precedes the content of a command in a stream, and the payload of a frame on a link.
struct PacketHeader
{
    static constexpr std::size_t SIZE = 4;

    std::uint8_t serial = 0;
    std::uint16_t length = 0;
    std::uint8_t type = 0;

    void WriteToStream(Tezzo::MemoryWriter& writer) const { Vek::WriteFields(writer, serial, length, type); }
    void ReadFromStream(Tezzo::MemoryReader& reader) { Vek::ReadFields(reader, serial, length, type); }
};

} // namespace VekLegacy

namespace Vek
{

/// The message unit of the platform's protocol: a type, a content and a serial. A copy has a content of its own, so
/// commands cross threads as copies; one command serves one thread at a time, since even reading moves its position.
class Command
{
public:
    /// The room in a command that is built for writing.
    static constexpr std::size_t CAPACITY = 2057;

    /// No room at all: a target for `ReadFromStream`.
    Command();

    explicit Command(std::uint8_t type);

    template <class T>
    Command(std::uint8_t type, const T& content) : Command(type)
    {
        WriteContent(content);
    }

    /// Copies received bytes.
    Command(std::uint8_t type, const void* content, std::uint32_t length);

    /// Shares the buffer, all of which is content.
    Command(std::uint8_t type, const Tezzo::SharedBuffer& content);

    Command(const Command& other);
    Command(Command&& other) = default;
    Command& operator=(const Command& other) { return *this = Command(other); }
    Command& operator=(Command&& other) = default;

    /// A copy that also uses up a serial.
    Command Clone() const;

    /// A copy whose content is still unread.
    Command Rewound() const;

    std::uint8_t GetType() const { return m_type; }
    std::uint8_t GetSerial() const { return m_serial; }
    const std::uint8_t* GetContent() const { return m_content.Data(); }
    std::size_t GetContentLength() const { return m_contentLength; }
    std::size_t GetBufferSize() const { return m_content.Size(); }
    std::size_t GetReadPosition() const { return m_readPosition; }
    std::string_view GetBytes() const { return {reinterpret_cast<const char*>(GetContent()), m_contentLength}; }

    /// Appends the values. When they don't fit it throws, and the content stays as it was.
    template <class... T>
    void WriteContent(const T&... values)
    {
        MemoryWriter writer(m_content.Data() + m_contentLength, GetBufferSize() - m_contentLength);
        WriteFields(writer, values...);
        m_contentLength += writer.Position();
    }

    /// Reads on from the read position. When the content is short it throws, and the position stays as it was.
    template <class T>
    T ReadContent() const
    {
        MemoryReader reader(GetContent() + m_readPosition, m_contentLength - m_readPosition);
        auto value = ReadValue<T>(reader);
        m_readPosition += reader.Position();
        return value;
    }

    /// A reader over the whole content, which leaves the read position alone.
    MemoryReader GetContentReader() const { return {GetContent(), m_contentLength}; }

    /// Reads one JSON text into `out`: its member `key`, or all of it for an empty key. False only at the end of the
    /// content. Defined in JsonCommand.h.
    template <class T>
    bool ReadJson(T& out, const std::string& key) const;

    void WriteToStream(MemoryWriter& writer) const;
    void ReadFromStream(MemoryReader& reader);

    std::string ToString() const;

private:
    static std::uint8_t DrawSerial();

    static inline Tezzo::InterlockedUint64 m_counter = 0;

    std::uint8_t m_type;
    Tezzo::SharedBuffer m_content;
    std::size_t m_contentLength;
    mutable std::size_t m_readPosition = 0;
    std::uint8_t m_serial = DrawSerial();
};

/// A command on its way to or from a game or a service, through the Base server.
struct RedirectCommandContent
{
    /// The longest content that still fits its envelope.
    static constexpr std::size_t MAX_CONTENT_LENGTH =
        Command::CAPACITY - sizeof(std::uint32_t) - VekLegacy::PacketHeader::SIZE;

    std::uint32_t target = 0; ///< A game index or a service type.
    Command command;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, target, command); }
};

using InputRedirectCommand = RedirectCommandContent;

class OutputRedirectCommand : public Command
{
public:
    OutputRedirectCommand(std::uint8_t type, std::uint32_t target, const Command& command) : Command(type)
    {
        WriteContent(target, command);
    }
};

} // namespace Vek
