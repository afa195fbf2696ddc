#include <ClientShell/ShellApp.h>
#include <Engine/JavaExport.h>
#include <Engine/JavaVm.h>
#include <Kestrin/bridge/JavaPlatform.h>
#include <Tezzo/Trace.h>

void Engine::OnLibraryLoaded()
{
    Tezzo::Trace::WriteVerbose("main: OnLibraryLoaded");

    // It registers itself as the application, and lasts as long as the process.
    [[maybe_unused]] static const auto* const application = new ClientShell::ShellApp;
}

/// Java calls this when it has loaded the library.
JAVA_EXPORT jint JNI_OnLoad(JavaVM* vm, void*)
{
    const bool isLoaded = Tezzo::RunGuarded([&] {
        Kestrin::ConnectJavaPlatform(vm);
        Engine::OnLibraryLoaded();
    });
    return isLoaded ? Engine::Java::VERSION : JNI_ERR;
}
