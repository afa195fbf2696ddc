#pragma once

#include <Vek/Legacy/Status.h>

#include <string_view>
#include <type_traits>

namespace VekLegacy
{

/// The text of a field that a peer has filled, and need not have terminated.
inline std::string FieldText(const void* field, std::size_t maxLength)
{
    const std::string_view text(static_cast<const char*>(field), maxLength);
    return std::string(text.substr(0, text.find('\0')));
}

/// The payload of the log-in request, of its reply, and of the ready and log-out frames. It travels as it lies.
struct LoginInformationBlock
{
    static constexpr std::uint16_t MARKER = 16;
    static constexpr std::size_t MAX_USER_NAME_LENGTH = 16;
    static constexpr std::size_t MAX_PASSWORD_LENGTH = 14;
    static constexpr std::size_t MAX_IDENTITY_LENGTH = 32;

    /// Texts that are too long are cut, with a warning. The password never shows in it, nor a secret user name.
    void SetAccount(const std::string& userName, const std::string& password, bool isUserNameSecret = false);

    /// A social identity takes the place of both name and password.
    void SetIdentity(const std::string& identity);

    std::string GetUserName() const;
    std::string GetPassword() const;

    std::uint16_t marker = MARKER;
    char credentials[38] = {};
    std::uint32_t checkKey = 0;
    std::uint8_t loginOption = 0;
    PERMISSION_TYPE permission = PERMISSION_TYPE_NOT_READY; ///< A request carries its protocol version here.
    std::uint8_t alwaysOne = 1;
    std::uint8_t reserved = 0;
};

static_assert(sizeof(LoginInformationBlock) == 48 && std::has_unique_object_representations_v<LoginInformationBlock>);

} // namespace VekLegacy
