local Journey = require "KestrinAssets.Lua.Journey"

local DEPOSIT = 14

local Store = { title = "List the store's products", components = { DEPOSIT } }

function Store.Run(state)
    local deposit = Kestrin.GetDepositComp()
    local listed, products = Journey.AwaitCallback("the product list", function(done)
        deposit:SetCallback { OnProductList = function(_, ...) done(...) end }
        deposit:RequestProductList()
    end)
    assert(listed and #products > 0, "the store has nothing to sell")

    for _, product in ipairs(products) do
        Journey.Say("%d. %s, about $%d", product.pictureId, product.tipStr, product.amount)
    end
    state.product = products[1].prizeId
end

return Store
