local Journey = require "KestrinAssets.Lua.Journey"

local LogIn = { title = "Log in as a guest" }

-- The network component takes a callback table only if it has these too.
local FAILURES = { "OnConnectFailed", "OnAccessDenied", "OnFacebookLoginError", "OnLineLoginError",
    "OnWeChatLoginError", "OnAppleLoginError", "OnFacebookAutoLogin", "OnAppleAutoLogin" }

local function Connect(net, done)
    local callbacks = { OnConnected = function() done(true) end }
    for _, name in ipairs(FAILURES) do
        callbacks[name] = function(_, reason) done(false, name .. ": " .. tostring(reason)) end
    end
    net:RegisterCallback(callbacks)

    if net:IsDirectLogin() then
        Journey.Say("The last log-in is repeated.")
        net:StartAutoLogin(false)
    else
        net:StartGuestLogin(false)
    end
end

function LogIn.Run(state)
    local net = Kestrin.GetNetComp()
    assert(Journey.AwaitCallback("the log-in", function(done) Connect(net, done) end))
    Kestrin.GetFilePackMgr():SaveSecurityGameData("LAST_LOGIN_TYPE", "guest")

    state.nickname = net:GetAccount()
    Journey.Say("Connected as %s.", state.nickname)
end

return LogIn
