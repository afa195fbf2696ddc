#pragma once

// What the session, the chat client and the chat room share.

#include <Vek/JsonRecord.h>

#include <tuple>

namespace Vek
{

struct Color
{
    explicit Color(std::uint32_t value = 0xFFFFFFFF) : value(value) {}

    JsonValue ToJson() const { return JsonWriter().Write("value", value).Json(); }
    bool TryParseJson(const JsonValue& json) { return JsonReader(json).Read("value", value).IsWhole(); }

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, value); }
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, value); }

    std::uint32_t value; ///< 0xAARRGGBB
};

enum ChatType : std::uint16_t
{
    CHAT_TYPE_NORMAL = 0,
    CHAT_TYPE_WHISPER = 1,
    CHAT_TYPE_SYSTEM = 2,
    CHAT_TYPE_ADMIN = 3,
    CHAT_TYPE_CHANNEL = 4,
};

inline constexpr std::uint32_t NO_THEME_ID = 0xFFFFFFFF;

/// One chat message. Only the platform knows what the head, the attribute and the tail mean.
struct ThemeChat
{
    std::uint32_t head = 0;
    std::wstring name = {}; ///< The sender; in a whisper that this client sends, the target.
    Color color = Color();
    std::uint8_t attribute = 0;
    ChatType type = CHAT_TYPE_NORMAL;
    std::wstring text = {};
    std::uint32_t themeId = NO_THEME_ID;
    std::uint8_t tail = 2;

    void WriteToStream(MemoryWriter& writer) const
    {
        WriteFields(writer, head, name, color, attribute, type, text, themeId, tail);
    }

    void ReadFromStream(MemoryReader& reader)
    {
        ReadFields(reader, head, name, color, attribute, type, text, themeId, tail);
    }
};

struct ChatTooFast
{
    std::uint32_t themeId = 0;
    std::uint32_t duration = 0; ///< Of the mute, in milliseconds.

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, themeId, duration); }
};

enum ChatForbidType : std::uint32_t
{
    CHAT_FORBID_NOT_ONLINE = 1,
    CHAT_FORBID_OTHER_HALL = 2,
    CHAT_FORBID_SAME_TABLE = 3,
    CHAT_FORBID_TOO_FAST = 4,
    CHAT_FORBID_INDECENT = 5,
    CHAT_FORBID_IN_GAME = 6,
};

/// Why a message was not delivered.
struct ChatForbidData
{
    std::uint32_t themeId = 0;
    ChatForbidType type{};
    std::wstring userName;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, themeId, type, userName); }
};

/// Its values are between the game and the app.
enum ChannelType : std::uint8_t
{};

struct ChannelId
{
    ChannelType type{};
    std::uint32_t id = 0;

    bool operator==(const ChannelId&) const = default;
    auto operator<=>(const ChannelId& other) const { return std::tie(id, type) <=> std::tie(other.id, other.type); }

    void WriteToStream(MemoryWriter& writer) const { WriteFields(writer, type, id); }
    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, type, id); }
};

enum ProclaimScope : std::uint8_t
{
    PROCLAIM_TO_THEME = 0,
    PROCLAIM_TO_GAME = 1,
};

/// A game's word to its players.
struct Proclaim
{
    std::wstring text;
    Color color = Color();
    ProclaimScope scope{};
    std::uint32_t parameter = 0; ///< The theme id or the game id.
    std::uint8_t tail = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, text, color, scope, parameter, tail); }
};

enum AnnounceScope : std::uint8_t
{
    ANNOUNCE_TO_PLATFORM = 1,
    ANNOUNCE_TO_GAME = 2,
    ANNOUNCE_TO_THEME = 3,
};

/// A service's word to the players.
struct AnnounceContent
{
    std::wstring sender;
    AnnounceScope scope{};
    std::uint32_t parameter = 0; ///< The theme id or the game id.
    std::wstring text;
    Color color = Color();
    std::uint8_t tail = 0;

    void ReadFromStream(MemoryReader& reader) { ReadFields(reader, sender, scope, parameter, text, color, tail); }
};

} // namespace Vek
