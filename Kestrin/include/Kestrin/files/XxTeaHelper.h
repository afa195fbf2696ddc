#pragma once

#include <Engine/Bytes.h>

#include <memory>
#include <string>

namespace Kestrin
{

struct XxTeaHelperImplement;

/// Enciphers with XXTEA, and marks each cipher text with a sign in front. It is disabled until it has a key and a sign,
/// which its copies share. Failures are results, never exceptions. One thread at a time.
class XxTeaHelper
{
public:
    XxTeaHelper();

    /// Each round enciphers the key and the sign once more, always under the given key. An empty one disables.
    void SetKeyAndSign(Engine::ByteView key, Engine::ByteView sign, int rounds);
    void Clear();
    bool IsEnable() const { return !GetKey().empty(); }
    const Engine::Bytes& GetKey() const;
    const Engine::Bytes& GetSign() const;

    /// When disabled, or when the input is already signed, it copies the input and returns false.
    bool Encrypt(Engine::ByteView plain, Engine::Bytes& signedData) const;
    /// When disabled, or when the input is not signed, it leaves `plain` untouched. Damaged input empties it.
    bool Decrypt(Engine::ByteView signedData, Engine::Bytes& plain) const;

    /// The text is empty on failure.
    bool EncryptToBase64(Engine::ByteView plain, std::string& text) const;
    /// The empty string succeeds, as the empty text.
    bool EncryptToBase64(const std::string& plain, std::string& text) const;
    bool DecryptFromBase64(const std::string& text, Engine::Bytes& plain) const;
    /// `plain` ends before the first zero byte, and is empty on failure.
    bool DecryptFromBase64(const std::string& text, std::string& plain) const;

private:
    bool IsSigned(Engine::ByteView bytes) const;

    std::shared_ptr<XxTeaHelperImplement> m_impl;
};

} // namespace Kestrin
