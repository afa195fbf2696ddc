local Journey = require "KestrinAssets.Lua.Journey"

local GameData = { title = "Keep secure game data" }

local KEY = "SampleRuns"

function GameData.Run(state)
    local packs = Kestrin.GetFilePackMgr()
    state.run = (tonumber(packs:LoadSecurityGameData(KEY)) or 0) + 1
    packs:SaveSecurityGameData(KEY, state.run)

    assert(packs:LoadSecurityGameData(KEY) == tostring(state.run), "the count does not read back")
    assert(Kestrin.GetFileMgr():LoadGameData(KEY) ~= tostring(state.run), "the count is stored in the clear")
    Journey.Say("This is run number %d. The count is stored enciphered.", state.run)
end

return GameData
