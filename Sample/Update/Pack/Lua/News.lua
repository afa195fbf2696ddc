-- This script is not installed with the app. It arrives in the asset set "SampleUpdate", with the files that it reads.

local News = {}

local function ReadAsset(path)
    return Kestrin.GetFilePackMgr():GetStringFromGamingAssetFile("SampleUpdate/" .. path):match("[^\n]+")
end

function News.Tell()
    return ("%s The first is %s."):format(ReadAsset("Texts/Headline.txt"), ReadAsset("Levels/1.txt"))
end

return News
