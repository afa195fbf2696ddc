local Journey = require "KestrinAssets.Lua.Journey"

local AVATAR_LOADER = 11

local Avatar = { title = "Load the player's avatar", components = { AVATAR_LOADER } }

-- An app learns account ids from its game. This is the one that the sandbox gives its first player.
local ACCOUNT_ID = 1001
local ATTEMPTS = 3
local SERVED_AT_ONCE = 0

function Avatar.Run()
    local handle
    local loaded, _, path = Journey.AwaitCallback("the avatar", function(done)
        handle = Kestrin.GetAvatarLoader():LoadAvatar(ACCOUNT_ID, done, ATTEMPTS)
    end)
    assert(loaded, "the avatar did not load")
    Journey.Say("%s %s.", path:match("Avatar/.*"),
        handle == SERVED_AT_ONCE and "was fetched earlier today" or "is downloaded and cut to a disc")
end

return Avatar
