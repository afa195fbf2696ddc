-- The sample app: a player's journey, one step after the other. Each name is a file under steps/.

require("KestrinAssets.Lua.Journey").Start {
    "Boot",
    "GameData",
    "HotUpdate",
    "LogIn",
    "Greeting",
    "Avatar",
    "Game",
    "Prizes",
    "Store",
    "Purchase",
    "LogOut",
}

-- Anything but success would make the framework look for this script in a file and run it again.
return true
