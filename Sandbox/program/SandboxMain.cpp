// kestrin-sandbox: the platform's servers and web services, on this machine.

#include <Sandbox/AssetService.h>
#include <Sandbox/AvatarService.h>
#include <Sandbox/FinanceService.h>
#include <Sandbox/GuestService.h>
#include <Sandbox/Lobby.h>
#include <Sandbox/MemberService.h>
#include <Sandbox/UploadService.h>
#include <Sandbox/Verifier.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <optional>

namespace
{

/// For a mistake in the options.
constexpr int EXIT_USAGE = 2;

constexpr char SAMPLE_ACCOUNT[] = "sample";
constexpr char SAMPLE_PASSWORD[] = "sample-pass";

struct Options
{
    std::string assets;
};

/// The settings that point an app at the web services, with the port as the placeholder WEB_PORT. They come from a
/// server of their own, which serves nothing.
std::string DescribeWebSettings()
{
    const Sandbox::WebServer web;
    std::map<std::string, std::string> settings = Sandbox::GuestService::GetSettings(web);
    // `merge` and `emplace` leave a setting that is already there, so the earlier service wins if
    // two give the same name.
    settings.merge(Sandbox::MemberService::GetSettings(web));
    settings.merge(Sandbox::AvatarService::GetSettings(web));
    settings.merge(Sandbox::UploadService::GetSettings(web));
    settings.emplace("PatchUri", web.Url(Sandbox::AssetService::PATH) + " (with --assets)");

    const std::string base = web.Url();
    std::string text;
    for (auto [tag, value] : settings)
    {
        // Only addresses change: a base that ends in port 40123 gets WEB_PORT in its place and
        // keeps the path behind it, while a plain value such as the "100" of `avatarMod` stays as
        // it is.
        if (value.starts_with(base))
            value.replace(0, base.size(), "http://127.0.0.1:WEB_PORT");
        text += "  " + tag + std::string(std::max<std::size_t>(26 - tag.size(), 1), ' ') + value + '\n';
    }
    return text;
}

std::string DescribeGames()
{
    std::string text;
    // The separator goes before each name but the first, which finds `text` still empty: themes A
    // and B with the ids 1 and 2 give "A (theme 1), B (theme 2)".
    for (const auto& theme : Sandbox::Lobby::DEFAULT_THEMES)
        text += (text.empty() ? "" : ", ") + theme.name + " (theme " + std::to_string(theme.id) + ')';
    return text;
}

std::string Footer()
{
    return "It prints its ports and its sample account as NAME=VALUE and then \"ready\", and serves until SIGINT or "
           "SIGTERM. The exit status is 2 for a mistake in the options, such as a missing folder.\n\n"
           "The log-in server listens on LOGIN_PORT, and lets in the sample account with its password, any other "
           "name, and guests. The picture verification listens on VERIFY_PORT. A log-in needs these settings:\n"
           "  loginIP                   127.0.0.1\n"
           "  loginPort                 LOGIN_PORT\n"
           "  initGameName              Lobby (any name: the game whose themes the app lists)\n"
           "  gameKind                  300 (any number from -32768 to 65535)\n"
           "  verifyIp1, verifyIp2      127.0.0.1\n"
           "  verifyPort                VERIFY_PORT\n\n"
           "The ports are new on each run. run.sh starts the sandbox and, in its copy of the app's AppSetting.xml (the "
           "sample's, or that of the app folder that it is given), puts each VALUE that it prints in place of @NAME@, "
           "as in <loginPort>@LOGIN_PORT@</loginPort>.\n\n"
           "Games: " +
           DescribeGames() +
           "; each sends back every command it gets, and every pass command with its type as its kind before "
           "what it carried, as a game sends one (those of kinds 0, 1 and 10 to 12, which the session reads itself, "
           "as they came). The finance service (5) pays welcome prizes in "
           "gold coins, lists a store and approves its purchases.\n\n"
           "Web services, by the setting that names each; %s and %d are filled in by the app:\n" +
           DescribeWebSettings();
}

/// Call it before any thread starts, so that all of them inherit the mask.
sigset_t BlockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Unblocked, either signal would end the process by its default action, with no destructor
    // run. `sigwait` also needs the signals that it waits for to be blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

void Serve(const Options& options)
{
    // Comes first because the platform below already starts the thread of its event loop.
    const sigset_t stopSignals = BlockStopSignals();

    Sandbox::Platform platform;
    platform.AddAccount(SAMPLE_ACCOUNT, SAMPLE_PASSWORD);
    auto& lobby = platform.Add<Sandbox::Lobby>();
    platform.Add<Sandbox::FinanceService>(lobby);
    auto& verifier = platform.Add<Sandbox::Verifier>();

    // Declared after the platform, so that it is destroyed before it: the member routes hold a
    // reference to the platform.
    Sandbox::WebServer web;
    Sandbox::GuestService::Mount(web);
    Sandbox::MemberService::Mount(web, platform);
    Sandbox::AvatarService::Mount(web);
    Sandbox::UploadService::Mount(web);
    if (!options.assets.empty())
        Sandbox::AssetService(options.assets).Mount(web);

    std::cout << "LOGIN_PORT=" << platform.FirstStageServer().GetPort() << '\n';
    std::cout << "VERIFY_PORT=" << verifier.Server().GetPort() << '\n';
    std::cout << "WEB_PORT=" << web.GetPort() << '\n';
    std::cout << "ACCOUNT=" << SAMPLE_ACCOUNT << '\n';
    std::cout << "PASSWORD=" << SAMPLE_PASSWORD << '\n';
    // Last, when all services are in place, and flushed by `endl`: a script that reads from a pipe
    // might otherwise not see these lines while the process waits.
    std::cout << "ready" << std::endl;

    int signal = 0;
    // Blocks this thread while the servers work on theirs. The return that follows stops them, in
    // the reverse order of their construction.
    sigwait(&stopSignals, &signal);
}

/// The exit status, when the program is not to serve.
std::optional<int> TryParse(CLI::App& app, int argc, char** argv)
try
{
    app.parse(argc, argv);
    return std::nullopt;
}
catch (const CLI::Success& help)
{
    // CLI11 reports a request for help by an exception too. This handler must stay above the next
    // one, because `CLI::Success` derives from `CLI::ParseError`; below it, `--help` would exit as
    // a mistake.
    return app.exit(help);
}
catch (const CLI::ParseError& error)
{
    // `app.exit` would return CLI11's own code for the kind of error, where the footer promises 2.
    std::cerr << app.get_name() << ": " << error.what() << '\n';
    return EXIT_USAGE;
}

} // namespace

int main(int argc, char** argv)
try
{
    Options options;
    CLI::App app("Stands in for the platform, on free ports of 127.0.0.1.", "kestrin-sandbox");
    // Passed as a function, not called: CLI11 calls it when it writes the help, so a run that
    // serves does not start the extra web server of `DescribeWebSettings`.
    app.footer(Footer);
    app.add_option("--assets", options.assets, "The folder to serve as /GameAssets, with sets as STAMP/NAME/")
        ->check(CLI::ExistingDirectory);
    // Tests whether there is a status, not its value: help gives 0 and must still end the program
    // here.
    if (const auto status = TryParse(app, argc, argv))
        return *status;

    Serve(options);
    return EXIT_SUCCESS;
}
catch (const std::exception& error)
{
    std::cerr << "kestrin-sandbox: " << error.what() << '\n';
    return EXIT_FAILURE;
}
