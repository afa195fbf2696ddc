// One input as a pack, plain and enciphered, as cipher text, as a script, and as a downloaded archive, in memory and on
// disk, under the usual limits and under small ones that the input gives; and the cipher under a key, a sign and rounds
// that the input gives.

#include "Target.h"

#include <Engine/LuaStack.h>
#include <Engine/ZipReader.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/files/FilePackManager.h>
#include <Kestrin/files/XxTeaHelper.h>

#include <zip.h>

#include <algorithm>

namespace
{

/// An entry's name, and its size where the archive states one.
struct Entry
{
    std::string name;
    std::optional<std::uint64_t> size;
};

/// What the archive states of the entry that each name reads, as libzip reads it: of entries that share a name, the one
/// that the name finds.
std::vector<Entry> StatEntries(std::string_view input)
{
    std::vector<Entry> entries;
    zip_source_t* source = zip_source_buffer_create(input.data(), input.size(), 0, nullptr);
    zip_t* archive = input.empty() ? nullptr : zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (!archive)
    {
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index)
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0))
            if (zip_stat_t facts; zip_stat(archive, name, 0, &facts) == 0)
                entries.push_back({name, facts.valid & ZIP_STAT_SIZE ? std::optional(facts.size) : std::nullopt});
    zip_discard(archive);
    return entries;
}

/// Everything in the folder, however deep, and what each is.
void CheckOnlyFilesAndFolders(const std::string& folder)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        TEZZO_CHECK(!entry.is_symlink() && (entry.is_regular_file() || entry.is_directory()));
}

/// Limits small enough for an input to reach, and to stay below.
Engine::UnpackLimits MakeSmallLimits(std::string_view input)
{
    const std::size_t seed = std::hash<std::string_view>()(input);
    return {.bytes = seed % 4096,
            .entries = (seed >> 12) % 8,
            .readBytes = (seed >> 15) % 4096,
            .nameBytes = (seed >> 27) % 64,
            .nameDepth = (seed >> 33) % 4};
}

/// The folder holds no more files and folders, and no more bytes, than the limits allow, and no name longer or deeper.
void CheckWithin(const std::string& folder, const Engine::UnpackLimits& limits)
{
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            const std::string name = entry.path().lexically_relative(folder).string();
            TEZZO_CHECK(name.size() <= limits.nameBytes &&
                        static_cast<std::size_t>(std::ranges::count(name, '/')) <= limits.nameDepth);
            entries += 1;
            bytes += entry.is_regular_file() ? entry.file_size() : 0;
        }
    TEZZO_CHECK(entries <= limits.entries && bytes <= limits.bytes);
}

/// An archive that is refused leaves its folder empty: nothing of it is unpacked.
void CheckAllOrNothing(bool isUnpacked, const std::string& folder)
{
    TEZZO_CHECK(isUnpacked || !std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
}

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
        Compile(input);
        Unpack(input);
        Read(input);
        Cipher(input);
    }

    /// Only text compiles.
    static void Compile(std::string_view input)
    {
        auto& stack = *Engine::LuaStack::Instance();
        lua_State* const state = stack.GetState();
        const bool compiled = stack.LoadBuffer(state, Engine::AsBytes(input), "=fuzz");
        lua_pop(state, 1);
        TEZZO_CHECK(!compiled || !Engine::LuaStack::IsBinaryChunk(Engine::AsBytes(input)));
    }

    /// Whatever the names say, nothing lands outside the folder, and no link inside it.
    static void Unpack(std::string_view input)
    {
        const Tezzo::Testing::TempFolder outside;
        if (const auto archive = Engine::ZipReader::Open(Engine::AsBytes(input)))
            CheckAllOrNothing(archive->ExtractTo(outside.Path("inside/")), outside.Path("inside"));
        CheckAllOrNothing(Engine::Unzip(outside.Write("archive.zip", input), outside.Path("unzipped/")),
                          outside.Path("unzipped"));
        const auto limits = MakeSmallLimits(input);
        CheckAllOrNothing(Engine::Unzip(outside.Path("archive.zip"), outside.Path("bounded/"), limits),
                          outside.Path("bounded"));

        for (const auto& entry : std::filesystem::directory_iterator(outside.Path()))
        {
            const auto name = entry.path().filename();
            TEZZO_CHECK(name == "inside" || name == "unzipped" || name == "bounded" || name == "archive.zip");
        }
        CheckOnlyFilesAndFolders(outside.Path());
        CheckWithin(outside.Path("bounded"), limits);
    }

    /// An entry reads whole, as large as the archive states, or not at all; and never beyond the limit.
    static void Read(std::string_view input)
    {
        const auto archive = Engine::ZipReader::Open(Engine::AsBytes(input));
        const auto limits = MakeSmallLimits(input);
        const auto bounded = Engine::ZipReader::Open(Engine::AsBytes(input), limits);
        if (!archive || !bounded)
            return;
        for (const auto& [name, size] : StatEntries(input))
        {
            if (const auto content = archive->Read(name))
                TEZZO_CHECK(!size || content->size() == *size);
            if (const auto content = bounded->Read(name))
                TEZZO_CHECK(content->size() <= limits.readBytes);
        }
    }

    /// What is enciphered deciphers to itself, under any key.
    static void Cipher(std::string_view input)
    {
        const auto key = Engine::AsBytes(Fuzz::TakePiece(input));
        const auto sign = Engine::AsBytes(Fuzz::TakePiece(input));
        const int rounds = Fuzz::TakeByte(input) % 4;

        Kestrin::XxTeaHelper cipher;
        cipher.SetKeyAndSign(key, sign, rounds);
        Engine::Bytes plain;
        cipher.Decrypt(Engine::AsBytes(input), plain);
        std::string text;
        cipher.DecryptFromBase64(std::string(input), text);

        Engine::Bytes sealed;
        if (input.empty() || !cipher.Encrypt(Engine::AsBytes(input), sealed))
            return;
        Engine::Bytes opened;
        TEZZO_CHECK(cipher.Decrypt(sealed, opened) && Engine::AsText(opened) == input);
    }
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Packs>();
}
