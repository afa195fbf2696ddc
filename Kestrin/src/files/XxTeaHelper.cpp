#include <Kestrin/files/XxTeaHelper.h>

#include <Engine/XxTea.h>
#include <Tezzo/Base64.h>

#include <algorithm>

namespace Kestrin
{

using Engine::AsBytes;
using Engine::AsText;
using Engine::Bytes;
using Engine::ByteView;

struct XxTeaHelperImplement
{
    // Both are empty while the cipher is disabled.
    Bytes key;
    Bytes sign;

    Bytes EncryptNoSign(ByteView plain) const { return Engine::XxTea::Encrypt(plain, key); }
};

namespace
{

/// Empty for a text that is not Base64.
std::string DecodeBase64(const std::string& text)
try
{
    return Tezzo::Base64Decode(text);
}
catch (const std::exception&)
{
    return {};
}

} // namespace

XxTeaHelper::XxTeaHelper() : m_impl(std::make_shared<XxTeaHelperImplement>()) {}

void XxTeaHelper::SetKeyAndSign(ByteView key, ByteView sign, int rounds)
{
    if (key.empty() || sign.empty())
        return Clear();

    const XxTeaHelperImplement given{{key.begin(), key.end()}, {sign.begin(), sign.end()}};
    *m_impl = given;
    for (int round = 0; round < rounds; ++round)
        *m_impl = {given.EncryptNoSign(GetKey()), given.EncryptNoSign(GetSign())};
}

void XxTeaHelper::Clear()
{
    *m_impl = {};
}

const Bytes& XxTeaHelper::GetKey() const
{
    return m_impl->key;
}

const Bytes& XxTeaHelper::GetSign() const
{
    return m_impl->sign;
}

bool XxTeaHelper::IsSigned(ByteView bytes) const
{
    return IsEnable() && AsText(bytes).starts_with(AsText(GetSign()));
}

bool XxTeaHelper::Encrypt(ByteView plain, Bytes& signedData) const
{
    if (!IsEnable() || IsSigned(plain))
    {
        signedData = Bytes(plain.begin(), plain.end());
        return false;
    }
    signedData = m_impl->EncryptNoSign(plain);
    signedData.insert(signedData.begin(), GetSign().begin(), GetSign().end());
    return true;
}

bool XxTeaHelper::Decrypt(ByteView signedData, Bytes& plain) const
{
    if (!IsSigned(signedData))
        return false;
    plain = Engine::XxTea::Decrypt(signedData.subspan(GetSign().size()), GetKey());
    return !plain.empty();
}

bool XxTeaHelper::EncryptToBase64(ByteView plain, std::string& text) const
{
    Bytes bytes;
    text = Encrypt(plain, bytes) ? Tezzo::Base64Encode(bytes.data(), static_cast<unsigned>(bytes.size())) : "";
    return !text.empty();
}

bool XxTeaHelper::EncryptToBase64(const std::string& plain, std::string& text) const
{
    if (!plain.empty())
        return EncryptToBase64(AsBytes(plain), text);
    text.clear();
    return true;
}

bool XxTeaHelper::DecryptFromBase64(const std::string& text, Bytes& plain) const
{
    return Decrypt(AsBytes(DecodeBase64(text)), plain);
}

bool XxTeaHelper::DecryptFromBase64(const std::string& text, std::string& plain) const
{
    Bytes bytes;
    const bool succeeded = DecryptFromBase64(text, bytes);
    plain.assign(bytes.begin(), std::ranges::find(bytes, 0));
    return succeeded;
}

} // namespace Kestrin
