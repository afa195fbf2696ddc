local Journey = require "KestrinAssets.Lua.Journey"

local Greeting = { title = "Greet the player in the device's language" }

local KEY = "Greeting"

function Greeting.Run(state)
    -- The first element counts the arguments.
    local text = Kestrin.GetLocaleMgr():GetLocaleStringFromLua(KEY, { 2, state.nickname or "player", state.run })
    assert(text ~= KEY, "the greeting is in no string table")
    Journey.Say("%s", text)
end

return Greeting
