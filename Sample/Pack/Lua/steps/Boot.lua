local Journey = require "KestrinAssets.Lua.Journey"

local Boot = { title = "Boot from the enciphered pack" }

local ZIP_MARK = "504B0304"

function Boot.Run()
    local files = Kestrin.GetFileMgr()
    local digits = Journey.AwaitCallback("the pack file", function(callback)
        files:GetFileDataToString(files:GetGamingAssetFilePath("KestrinAssets/Lua.fpa"), callback)
    end)
    assert(#digits > 0 and digits:sub(1, #ZIP_MARK) ~= ZIP_MARK, "the pack is not enciphered")
    Journey.Say("This script came out of a pack of %d enciphered bytes.", #digits / 2)

    local dari = Kestrin.Dari.GetInstance()
    Journey.Say("Scene %d runs at %d x %d.", Kestrin.GetCore():GetCurrentSceneId(), dari:GetGameWidth(),
        dari:GetGameHeight())
end

return Boot
