-- An app of one's own in the least it needs: `./run.sh Host/tests/apps/GuestLogIn` logs it in as a guest against the
-- sandbox, with the sample's settings, and it ends with status 0 once it is connected, or 1.
local SCENE, MODULE = 1, 1

-- The network component takes a callback table only if it has these too.
local FAILURES = { "OnConnectFailed", "OnAccessDenied", "OnFacebookLoginError", "OnLineLoginError",
    "OnWeChatLoginError", "OnAppleLoginError", "OnFacebookAutoLogin", "OnAppleAutoLogin" }

local modules = setmetatable({}, { __index = function() return function() end end })

function modules:IsReadyToStop(id)
    return { true }
end

function modules:EnterModule(id, bundle)
    local net = Kestrin.GetNetComp()
    local callbacks = {}
    function callbacks:OnConnected()
        print("Connected as " .. net:GetAccount() .. ".")
        Engine.Quit(0)
    end
    for _, name in ipairs(FAILURES) do
        callbacks[name] = function(_, reason)
            print(name .. ": " .. tostring(reason))
            Engine.Quit(1)
        end
    end
    net:RegisterCallback(callbacks)
    net:StartGuestLogin(false)
end

Kestrin.GetModuleMgr():RegisterCallback(modules)
Kestrin.GetCore():AddSceneModules(SCENE, {}, { MODULE })
Kestrin.GetCore():ChangeScene(SCENE, {})
return true
