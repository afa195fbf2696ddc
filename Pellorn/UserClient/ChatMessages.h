/*
 * Builds the chat records that the clients send or show; system notices share one name, color and
 * type and start without a theme, which a caller may change afterwards.
 */
#pragma once

#include <Vek/ChatRecords.h>

namespace Vek
{

inline constexpr std::uint32_t SYSTEM_MESSAGE_COLOR = 0xFF00FFFF;
inline constexpr std::uint32_t WHISPER_COLOR = 0xFF5B5BFD;

inline ThemeChat MakeChat(const std::wstring& name, const Color& color, std::uint8_t attribute, ChatType type,
                          const std::wstring& text, std::uint32_t themeId)
{
    return {.name = name, .color = color, .attribute = attribute, .type = type, .text = text, .themeId = themeId};
}

inline ThemeChat GenerateSystemMessage(const std::wstring& text)
{
    return MakeChat(L"系統訊息", Color(SYSTEM_MESSAGE_COLOR), 0, CHAT_TYPE_SYSTEM, text, NO_THEME_ID);
}

} // namespace Vek
