/*
 * Stores the login credentials in one fixed character array, either as a user name and password at
 * fixed offsets or as a single identity. Both forms share the array, so setting one replaces the
 * other.
 */
#include <Vek/Legacy/LoginInformationBlock.h>

#include <Tezzo/StringBuffer.h>

#include <algorithm>

namespace VekLegacy
{
namespace
{

// The extra byte keeps the two fields apart and stays zero, even when the name has full length.
constexpr std::size_t PASSWORD_OFFSET = LoginInformationBlock::MAX_USER_NAME_LENGTH + 1;

} // namespace

void LoginInformationBlock::SetAccount(const std::string& userName, const std::string& password, bool isUserNameSecret)
{
    // Clears remains of longer earlier values, which a shorter one would not cover.
    std::ranges::fill(credentials, '\0');
    Tezzo::StringBuffer userNameField(credentials, MAX_USER_NAME_LENGTH);
    isUserNameSecret ? userNameField.AssignSecret(userName) : userNameField.Assign(userName);
    Tezzo::StringBuffer(credentials + PASSWORD_OFFSET, MAX_PASSWORD_LENGTH).AssignSecret(password);
}

void LoginInformationBlock::SetIdentity(const std::string& identity)
{
    std::ranges::fill(credentials, '\0');
    Tezzo::StringBuffer(credentials, MAX_IDENTITY_LENGTH).AssignSecret(identity);
}

std::string LoginInformationBlock::GetUserName() const
{
    return FieldText(credentials, MAX_USER_NAME_LENGTH);
}

std::string LoginInformationBlock::GetPassword() const
{
    return FieldText(credentials + PASSWORD_OFFSET, MAX_PASSWORD_LENGTH);
}

} // namespace VekLegacy
