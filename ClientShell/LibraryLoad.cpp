#include <ClientShell/ShellApp.h>
#include <Tezzo/Trace.h>

void Engine::OnLibraryLoaded()
{
    Tezzo::Trace::WriteVerbose("main: OnLibraryLoaded");

    // It registers itself as the application, and lasts as long as the process.
    [[maybe_unused]] static const auto* const application = new ClientShell::ShellApp;
}
