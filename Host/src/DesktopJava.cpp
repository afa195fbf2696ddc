/*
 * Starts a Java virtual machine inside the host's process, then the desktop side in it, and stops
 * that side on destruction. The jar and the native library path both come from the folder of the
 * libKestrin.so already loaded.
 */
#include "DesktopJava.h"

#include <Engine/Application.h>
#include <Engine/FileSystem.h>
#include <Engine/JavaCall.h>

#include <dlfcn.h>

#include <filesystem>

namespace Host
{
namespace
{

namespace Java = Engine::Java;

constexpr const char* DESKTOP = "org/appshell/cpp/Desktop";

/// Java must load the very copy of libKestrin.so that this program runs with. The jar lies beside it.
std::string GetLibraryFolder()
{
    Dl_info library{};
    if (!dladdr(reinterpret_cast<void*>(&Engine::OnLibraryLoaded), &library))
        throw std::runtime_error("cannot find libKestrin.so");
    // The loader may report a relative path, hence the absolute one first.
    return std::filesystem::absolute(library.dli_fname).parent_path();
}

} // namespace

DesktopJava::DesktopJava()
{
    const std::string folder = GetLibraryFolder();
    const std::string jar = folder + "/kestrin-desktop.jar";
    const std::string libraryPath = "-Djava.library.path=" + folder;

    // The machine must be set before the call below can reach it.
    Java::SetVm(Java::StartVm(jar, {Java::Option(libraryPath.c_str())}));
    if (!Java::Call(DESKTOP, "start", Engine::FileSystem::Instance().GetWritablePath()))
        throw std::runtime_error("cannot start the Java side in " + jar + "; --trace info tells why");
}

DesktopJava::~DesktopJava()
{
    Java::Call(DESKTOP, "stop");
}

} // namespace Host
