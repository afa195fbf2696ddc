local Journey = require "KestrinAssets.Lua.Journey"

local FINANCE = 15

local Prizes = { title = "Collect the waiting prizes", components = { FINANCE } }

local collected

-- The component collects as soon as it runs, and may have done so by the time that the scene is entered.
function Prizes.Start()
    Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(function(_, coins, text)
        collected = { coins = coins, text = text }
    end)
end

function Prizes.Run()
    Journey.Await("a prize", function() return collected end)
    local balance = Kestrin.GetNetComp():GetMoney()
    assert(balance >= collected.coins, "the prize is missing from the balance")
    Journey.Say("%g gold coins have come (%s). The balance is %g.", collected.coins, collected.text, balance)
end

return Prizes
