#pragma once

#include <functional>
#include <string>

namespace Kestrin
{

struct WechatAccessData
{};

/// WeChat, which this platform does not have: no request does anything, and no callback is ever called.
class WeChatCross
{
public:
    using LoginCallback = std::function<void(bool ok, const std::string& code)>;

    bool isWeChatInstalled() const { return false; }
    bool StartWeChatLogin(const std::string& /*appId*/, const LoginCallback&) { return false; }

    void registerApp(const std::string& /*appId*/) {}
    void setAccessData(WechatAccessData&) {}
    void setCallBack(bool /*ok*/, const std::string& /*code*/) {}
    void requestOpenId() {}
    void requestShareData(const std::string&, const std::string&, const std::string&) {}
    void postShareDataWall(const std::string&, const std::string&, const std::string&) {}
    void requestShareImage(const std::string&) {}
    void postShareImageWall(const std::string&) {}
};

inline bool getIsWeChatInstalled()
{
    return false;
}

inline void sendRequestOpenId() {}
inline void sendRequestShareData(const std::string&, const std::string&, const std::string&) {}
inline void sendpostShareImageWall(const std::string&) {}

} // namespace Kestrin
