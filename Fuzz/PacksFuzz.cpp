// One input as a pack, plain and enciphered, as cipher text, and as a downloaded archive.

#include "Target.h"

#include <Engine/ZipReader.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/files/FilePackManager.h>

namespace
{

struct Packs : Kestrin::Testing::TestFramework
{
    Packs() { Boot(); }

    void Take(std::string_view input)
    {
        const std::string text(input);
        const auto packs = Kestrin::FindComp<Kestrin::FilePackManager>();
        const auto sign = Kestrin::MakeScriptCipher().GetSign();

        for (const auto& content : {text, Encipher(text), std::string(Engine::AsText(sign)) + text})
        {
            WriteUpdate("Fuzz/Lua.fpa", content);
            packs->LoadPack("Fuzz");
            Engine::Bytes data;
            packs->GetDataFromPack("Fuzz/a.lua", data);
            packs->GetStringFromGamingAssetFile("Fuzz/Lua.fpa");
        }

        packs->DecryptFromBase64String(text);
        Unpack(input);
    }

    static void Unpack(std::string_view input)
    {
        const auto archive = Engine::ZipReader::Open(Engine::AsBytes(input));
        if (!archive)
            return;

        const Tezzo::Testing::TempFolder outside;
        archive->ExtractTo(outside.Path("inside/"));
        for (const auto& entry : std::filesystem::directory_iterator(outside.Path()))
            TEZZO_CHECK(entry.path().filename() == "inside");
    }
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Packs>();
}
