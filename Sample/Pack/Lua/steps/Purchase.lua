local Journey = require "KestrinAssets.Lua.Journey"

local DEPOSIT = 14

-- The component lives on from the store's scene, so it has its list and is ready to sell.
local Purchase = { title = "Buy a product through the Java side", components = { DEPOSIT } }

local APPROVED = 0

function Purchase.Run(state)
    local deposit = Kestrin.GetDepositComp()
    local bought, detail = Journey.AwaitCallback("the purchase", function(done)
        local callbacks = { OnPurchaseResult = function(_, ...) done(...) end }
        function callbacks:OnQuotaCheckResult(code)
            if code ~= APPROVED then
                return done(false, "the server refused it with code " .. code)
            end
            Journey.Say("The server approves.")
        end
        deposit:SetCallback(callbacks)
        assert(deposit:BuyProductWithName(state.product), "the store is not ready")
    end)
    assert(bought, "the purchase failed: " .. detail)
    Journey.Say("The app store has sold %s.", detail)
end

return Purchase
