#pragma once

#include <Kestrin/core/Component.h>

#include <string>
#include <vector>

namespace Kestrin
{

/// Records which views have been reached. Nothing is sent anywhere. Scripts make counters of their own, which share
/// nothing with the component. GL thread only.
class Counter : public Component<CompId::COUNTER>, public ILuaBridge
{
public:
    static constexpr const char* VIEW_PATCH = "Patch";
    static constexpr const char* VIEW_LOGIN = "Login";
    static constexpr const char* VIEW_LOBBY = "Lobby";
    static constexpr const char* VIEW_GAME = "Game";
    static constexpr const char* VIEW_TF_GAME_SERVER = "Game_TF";
    static constexpr const char* VIEW_TH_GAME_SERVER = "Game_TH";
    static constexpr const char* VIEW_FPK_GAME_SERVER = "Game_FPK";
    static constexpr const char* VIEW_BJ_GAME_SERVER = "Game_BJ";
    static constexpr const char* VIEW_SLOT_GAME_SERVER = "Game_SLOT";

    static constexpr const char* EVENT_TF_GAME_LOBBY = "Game_Lobby_TF";
    static constexpr const char* EVENT_TH_GAME_LOBBY = "Game_Lobby_TH";
    static constexpr const char* EVENT_FPK_GAME_LOBBY = "Game_Lobby_FPK";
    static constexpr const char* EVENT_BJ_GAME_LOBBY = "Game_Lobby_BJ";
    static constexpr const char* EVENT_SLOT_GAME_LOBBY = "Game_Lobby_SLOT";
    static constexpr const char* EVENT_MONEY_TREE = "Money_Tree_Bonus";
    static constexpr const char* EVENT_RETURN_BONUS = "Return_Bonus";
    static constexpr const char* EVENT_AC_GAME_LOBBY = "Game_Lobby_AC";
    static constexpr const char* EVENT_AC_GAME_1_SERVER = "Game_ACGame_1";
    static constexpr const char* EVENT_AC_GAME_2_SERVER = "Game_ACGame_2";

    /// Records a name the first time it is sent, in the production environment only.
    void SendCounter(const std::string& name);

    /// Events have no consumer.
    void SendEvent(const std::string& /*category*/, const std::string& /*action*/, const std::string& /*label*/,
                   int /*value*/)
    {}

    /// In the order of their recording.
    const std::vector<std::string>& GetRecordedNames() const { return m_names; }

    void RegisterLua() override;

private:
    static constexpr const char* PRODUCT_TITLE = "Ferrowyn";

    std::vector<std::string> m_names;
};

} // namespace Kestrin
