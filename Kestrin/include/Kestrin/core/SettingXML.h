#pragma once

#include <LuaBinding/Tracked.h>
#include <Tezzo/Mutex.h>

#include <map>
#include <string>

namespace Kestrin
{

/// The settings of one environment. Under the root of the settings file each environment is an element, and each of
/// its children a setting, named by its tag. Any thread.
class SettingXML : public luabridge::Tracked
{
public:
    // The log-in server and hot update
    static constexpr const char* TAG_LOGIN_IP = "loginIP";
    static constexpr const char* TAG_LOGIN_PORT = "loginPort";
    static constexpr const char* TAG_PATCH_URI = "PatchUri";
    static constexpr const char* TAG_APP_HOTUPDATE_URI = "AppHotUpdateUri";

    // Pictures, uploads and store pages
    static constexpr const char* TAG_AVATAR = "avatar";
    static constexpr const char* TAG_AVATAR_MOD = "avatarMod";
    static constexpr const char* TAG_IMAGE = "image";
    static constexpr const char* TAG_UPLOAD_AVATAR = "UploadAvatar";
    static constexpr const char* TAG_UPLOAD_PICTURE = "uploadPicture";
    static constexpr const char* TAG_UPLOAD_APPSFLYER_INFO = "uploadAppsFlyerInfo";
    static constexpr const char* TAG_LOG_PURCHASE_MONEY_TRACE = "LogPurchaseMoneyTrace";
    static constexpr const char* TAG_APP_ANDROID_STORE_URI = "AppAndroidStoreUri";
    static constexpr const char* TAG_APP_IOS_STORE_URI = "AppiOSStoreUri";
    static constexpr const char* TAG_UPLOAD_ISSUE_PICTURE = "UploadIssuePicture";

    // Facebook, LINE and WeChat
    static constexpr const char* TAG_FB_ID = "FBID";
    static constexpr const char* TAG_FB_AVATAR = "FBAvatar";
    static constexpr const char* TAG_FB_REGISTER_RUL = "facebookRegisterUrl";
    static constexpr const char* TAG_FB_REGISTER_COUNT_RUL = "facebookRegisterCountUrl";
    static constexpr const char* TAG_FB_FAN_CLUB = "fbFanClub";
    static constexpr const char* TAG_FB_LOGIN_URL = "FbLoginUrl";
    static constexpr const char* TAG_FB_LOGOUT_URL = "FbLogoutUrl";
    static constexpr const char* TAG_LINE_ID = "LineID";
    static constexpr const char* TAG_LINE_LOGIN = "LineLogin";
    static constexpr const char* TAG_LINE_REGISTER_RUL = "LineRegisterUrl";
    static constexpr const char* TAG_WECHAT_ID = "WeChatID";
    static constexpr const char* TAG_WECHAT_LOGIN = "WeChatLogin";
    static constexpr const char* TAG_WECHAT_REGISTER_RUL = "WeChatRegisterUrl";

    // Platform services
    static constexpr const char* TAG_ANDROID_APN = "androidAPNS";
    static constexpr const char* TAG_IOS_APN = "iosAPNS";
    static constexpr const char* TAG_FB_LOGIN = "FbLogin";
    static constexpr const char* TAG_PLATFORM_STATUS = "platformStatus";
    static constexpr const char* TAG_MIN_APP_VERSION_URI = "MinAppVersionUri";
    static constexpr const char* TAG_APPLE_LOGIN = "AppleLogin";

    // The game, and registration
    static constexpr const char* TAG_INIT_GAME_NAME = "initGameName";
    static constexpr const char* TAG_REFER_URL = "referUrl";
    static constexpr const char* TAG_REGISTER_URL = "RegisterUrl";
    static constexpr const char* TAG_GAME_KIND = "gameKind";
    static constexpr const char* TAG_NICKNAME_REFER_URL = "nicknameReferer";
    static constexpr const char* TAG_NICKNAME_REGISTER_URL = "nicknameRegister";
    static constexpr const char* TAG_RANDOM_NICKNAME_URL = "randomNickname";

    // The verification-code service
    static constexpr const char* TAG_VERIFY_IP_1 = "verifyIp1";
    static constexpr const char* TAG_VERIFY_IP_2 = "verifyIp2";
    static constexpr const char* TAG_VERIFY_PORT = "verifyPort";

    // Guests
    static constexpr const char* TAG_GUEST_DEVICE_RUL = "GuestDeviceUrl";
    static constexpr const char* TAG_GUEST_LC_RUL = "GuestLcUrl";
    static constexpr const char* TAG_GUEST_BIND_ID_URL = "GuestBindIDUrl";
    static constexpr const char* TAG_GUEST_BIND_FB_URL = "GuestBindFBUrl";
    static constexpr const char* TAG_SESSION_TOKEN_URL = "sessionTokenUrl";
    static constexpr const char* TAG_GUEST_LOGIN_RUL = "GuestLoginUrl";

    // Logs
    static constexpr const char* TAG_COUNTER_SERVICE = "counterService";
    static constexpr const char* TAG_LOG_CLIENT_EVENT_URL = "LogClientEventTrace";
    static constexpr const char* TAG_LOG_DEPOSIT_EVENT_URL = "LogDepositEvent";

    // Payment
    static constexpr const char* TAG_PAYD_DATA_RUL = "payDataUrl";
    static constexpr const char* TAG_ANDROID_PRODUCT_LIST = "androidProductListUrl";
    static constexpr const char* TAG_ANDROID_BUY_PRODUCT = "androidBuyProductUrl";
    static constexpr const char* TAG_ANDROID_BUY_PRODUCT_REFER = "androidBuyProductReferUrl";
    static constexpr const char* TAG_PAY_TRADE_INFO = "PayTradeInfo";

    // Pages that scripts show
    static constexpr const char* TAG_NEWS_ANDROID = "androidNews";
    static constexpr const char* TAG_NEWS_IOS = "iosNews";
    static constexpr const char* TAG_GOLD_STORE = "goldStore";
    static constexpr const char* TAG_REAL_AWARD = "realAward";
    static constexpr const char* TAG_CHECK_VERIFY = "checkPhoneVerify";
    static constexpr const char* TAG_PHONE_VERIFY = "phoneVerify";

    /// Selects the first environment of that name. When the text has none, no setting is left but the earlier name
    /// stays.
    void LoadSetting(const std::string& text, const std::string& environment);

    /// The value as it is written, untrimmed. Empty when the setting is not configured.
    std::string GetTagData(const std::string& tag) const;

    /// The name that was last selected.
    std::string GetEnvironment() const;

private:
    mutable Tezzo::SimpleMutex m_mutex;
    std::map<std::string, std::string> m_values;
    std::string m_environment;
};

} // namespace Kestrin
