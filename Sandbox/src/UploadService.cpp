#include <Sandbox/UploadService.h>

#include <bit>
#include <string_view>

namespace Sandbox
{
namespace
{

constexpr int BAD_REQUEST = 400;
constexpr int BYTE_BITS = 8;

constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
/// Clients leave the text unescaped, so each "+" arrives as a space.
constexpr std::string_view BASE64_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 /";

/// Empty when the text, before its padding, holds anything but these digits.
std::string Decode(std::string_view text, std::string_view digits)
{
    const int digitBits = std::countr_zero(digits.size());
    std::string bytes;
    std::size_t bits = 0;
    int bitCount = 0;
    for (const char digit : text.substr(0, text.find('=')))
    {
        const std::size_t value = digits.find(digit);
        if (value == std::string_view::npos)
            return {};

        bits = bits << digitBits | value;
        bitCount += digitBits;
        if (bitCount >= BYTE_BITS)
        {
            bitCount -= BYTE_BITS;
            bytes += static_cast<char>(bits >> bitCount);
        }
    }
    return bytes;
}

} // namespace

std::shared_ptr<UploadService> UploadService::Mount(WebServer& server)
{
    const auto service = std::make_shared<UploadService>();
    server.Route(AVATAR_PATH, [service](const WebRequest& request) {
        return service->Take(service->m_avatars, "accountId", request);
    });
    server.Route(ISSUE_PICTURE_PATH, [service](const WebRequest& request) {
        return service->Take(service->m_issuePictures, "issuesId", request);
    });
    return service;
}

std::map<std::string, std::string> UploadService::GetSettings(const WebServer& server)
{
    return {{"UploadAvatar", server.Url(AVATAR_PATH)}, {"UploadIssuePicture", server.Url(ISSUE_PICTURE_PATH)}};
}

WebResponse UploadService::Take(Pictures& pictures, const char* idField, const WebRequest& request)
{
    // The form that carries a log-in code writes its picture in hexadecimal.
    auto form = request.GetForm();
    std::string picture = Decode(form["image"], form.contains("lc") ? HEX_DIGITS : BASE64_DIGITS);
    if (picture.empty() || form[idField].empty())
        return {.status = BAD_REQUEST};

    const std::lock_guard lock(m_mutex);
    pictures[form[idField]] = std::move(picture);
    return {.body = "OK"};
}

std::string UploadService::Find(const Pictures& pictures, const std::string& id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = pictures.find(id);
    return found == pictures.end() ? std::string() : found->second;
}

} // namespace Sandbox
