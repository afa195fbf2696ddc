// kestrin-sandbox: the platform's servers and web services, on this machine.

#include <Sandbox/AssetService.h>

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

namespace
{

struct Options
{
    std::string assets;
};

/// Call it before any thread starts, so that all of them inherit the mask.
sigset_t BlockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

void Serve(const Options& options)
{
    const sigset_t stopSignals = BlockStopSignals();

    Sandbox::WebServer web;
    if (!options.assets.empty())
        Sandbox::AssetService(options.assets).Mount(web);

    std::cout << "WEB_PORT=" << web.GetPort() << '\n';
    std::cout << "ready" << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
}

} // namespace

int main(int argc, char** argv)
try
{
    Options options;
    CLI::App app("Stands in for the platform, on free ports of 127.0.0.1.", "kestrin-sandbox");
    app.footer("It prints each port as NAME=NUMBER and then \"ready\", and serves until SIGINT or SIGTERM.");
    app.add_option("--assets", options.assets, "The folder to serve as /GameAssets, with sets as STAMP/NAME/")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);

    Serve(options);
    return EXIT_SUCCESS;
}
catch (const std::exception& error)
{
    std::cerr << "kestrin-sandbox: " << error.what() << '\n';
    return EXIT_FAILURE;
}
