// kestrin-pack: makes a pack of a folder's files.

#include "Options.h"

#include <Engine/AtomicFile.h>
#include <Engine/FileSystem.h>
#include <Engine/LuaStack.h>
#include <Engine/ZipWriter.h>
#include <Kestrin/files/ScriptCipher.h>

#include <filesystem>
#include <iostream>

namespace
{

namespace fs = std::filesystem;

/// Scripts load as text only, so a dumped chunk would only fail later, on the player's device.
std::string ReadFile(const fs::path& path)
{
    const auto content = Engine::FileSystem::Instance().ReadFile(path);
    if (!content)
        throw std::runtime_error("cannot read " + path.string());
    if (Engine::LuaStack::IsBinaryChunk(*content))
        throw std::runtime_error(path.string() + ": binary chunk refused, scripts are packed as text only");
    return {content->begin(), content->end()};
}

/// Every file in and below the folder, but for an earlier copy of the pack itself.
Engine::ZipEntries ReadEntries(const fs::path& folder, const fs::path& output)
{
    Engine::ZipEntries entries;
    // The paths found begin with `folder`, so they can equal `output` only because WritePack
    // passes both in canonical form. Links to folders are walked like the folders themselves.
    for (const auto& file : fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink))
        if (!file.is_directory() && file.path() != output)
            entries[file.path().lexically_relative(folder)] = ReadFile(file);
    if (entries.empty())
        throw std::runtime_error("no files in " + folder.string());
    return entries;
}

Engine::Bytes MakePack(const Engine::ZipEntries& entries, bool plain)
{
    auto pack = Engine::Zip(entries);
    // Encrypts in place, with one buffer as input and output. With `plain` the cipher is not
    // reached and the zip goes out as it is.
    if (!pack || (!plain && !Kestrin::MakeScriptCipher().Encrypt(*pack, *pack)))
        throw std::runtime_error("cannot make the pack");
    return std::move(*pack);
}

void WritePack(const Host::PackOptions& options)
{
    // The output need not exist yet, which weakly_canonical accepts and canonical would not.
    const fs::path output = fs::weakly_canonical(fs::absolute(options.output));
    const Engine::Bytes pack = MakePack(ReadEntries(fs::canonical(options.source), output), options.plain);

    // Comes only after the whole pack has been made in memory, so that unreadable or refused input
    // leaves the output and its folder as they were.
    fs::create_directories(output.parent_path());
    Engine::AtomicFile file(output);
    if (!file.Append(pack) || !file.Commit())
        throw std::system_error(file.GetError(), std::generic_category(), "cannot write " + options.output);
}

} // namespace

// Whatever is thrown below ends here as one line and EXIT_FAILURE; a mistake in the options has by
// then ended the process with 2, inside ReadPackOptions.
int main(int argc, char** argv)
try
{
    WritePack(Host::ReadPackOptions(argc, argv));
    return EXIT_SUCCESS;
}
catch (const std::exception& error)
{
    std::cerr << "kestrin-pack: " << error.what() << '\n';
    return EXIT_FAILURE;
}
