local Journey = require "KestrinAssets.Lua.Journey"

-- A change to the log-in scene is what logs out.
local LOGIN_SCENE = 102

local LogOut = { title = "Log out", scene = LOGIN_SCENE }

function LogOut.Run()
    local net = Kestrin.GetNetComp()
    Journey.Await("the end of the session", function() return net:IsDirectLogin() end)
    assert(next(net:GetUserStatus()) == nil, "the session is still there")
    Journey.Say("The session has ended. The next run logs in by itself.")
end

return LogOut
