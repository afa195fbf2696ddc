local Journey = require "KestrinAssets.Lua.Journey"

local HotUpdate = { title = "Fetch a hot update and run it" }

local SET = "SampleUpdate"
local STAMP = 1 -- The set is published as PatchUri/STAMP/SET.

local function Check(patches, scene)
    return Journey.AwaitCallback("the check", function(done)
        local callbacks = { OnCheckingAssetsVersionResult = function(_, _, ...) done(...) end, OnProgress = function() end }
        assert(patches:CheckAssetsVersion(scene, callbacks, os.time()))
    end)
end

local function Download(patches, scene)
    return Journey.AwaitCallback("the download", function(done)
        local callbacks = { OnResult = function(_, _, ...) done(...) end }
        function callbacks:OnProgress(_, percent)
            if percent ~= self.shown then
                self.shown = percent
                Journey.Say("[%-20s] %3d%%", ("#"):rep(percent / 5), percent)
            end
        end
        assert(patches:DownloadAssets(scene, callbacks))
    end)
end

function HotUpdate.Run()
    local patches = Kestrin.GetPatchMgr()
    local scene = Kestrin.GetCore():GetCurrentSceneId()
    Kestrin.GetEnvironment():SetAppPatchTimeStamp(STAMP)
    patches:RegisterSceneRequireData(scene, SET, true)

    local checked, upToDate = Check(patches, scene)
    assert(checked, "the check failed with code " .. patches:GetFailReason())
    Journey.Say("The set %s is %s.", SET, upToDate and "up to date" or "out of date")
    if not upToDate then
        local downloaded = Download(patches, scene)
        assert(downloaded, "the download failed with code " .. patches:GetFailReason())
    end

    Kestrin.GetFilePackMgr():LoadPack(SET)
    Journey.Say("Its script says: %s", require("SampleUpdate.Lua.News").Tell())
end

return HotUpdate
