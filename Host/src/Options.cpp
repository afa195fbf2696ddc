/*
 * Turns the command lines of kestrin-host and kestrin-pack into option structs. Each reader binds
 * the options to a local struct and passes the app to Parse, which comes back only if the program
 * is to run. Help and mistakes end the process there, a mistake with one line on standard error
 * and status 2. The folder checks run during parsing, so they hold for that moment only.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include <unistd.h>

namespace Host
{
namespace
{

namespace Trace = Tezzo::Trace;

constexpr int EXIT_USAGE = 2;

// Serves both as the list of names that --trace accepts and as the lookup of their levels, so a
// new name needs adding only here.
const std::map<std::string, Trace::Level> TRACE_LEVELS = {
    {"verbose", Trace::LEVEL_VERBOSE}, {"info", Trace::LEVEL_INFO},   {"warning", Trace::LEVEL_WARNING},
    {"error", Trace::LEVEL_ERROR},     {"none", Trace::LEVEL_SILENT},
};

// A validator accepts by returning an empty string; other text is the error. So 12 passes, while
// -1 and 1.5 are refused.
const CLI::Validator COUNT(
    [](const std::string& text) {
        return text.find_first_not_of("0123456789") == std::string::npos ? "" : text + " is not a count";
    },
    "");

/// A folder where a file can be made; the probe is removed at once. Permissions alone do not tell, as they do not
/// bind the superuser, nor show a full disk or a read-only mount.
const CLI::Validator WRITABLE_FOLDER(
    [](const std::string& folder) {
        std::string probe = folder + "/.kestrin-host-XXXXXX";
        // mkstemp replaces the X's inside the string itself, so the same string then names the
        // file to unlink.
        const int descriptor = mkstemp(probe.data());
        if (descriptor < 0)
            return folder + " cannot be written: " + std::generic_category().message(errno);
        close(descriptor);
        unlink(probe.c_str());
        return std::string();
    },
    "");

/// The exit status, when the program is not to run.
std::optional<int> TryParse(CLI::App& app, int argc, char** argv)
try
{
    app.parse(argc, argv);
    return std::nullopt;
}
catch (const CLI::Success& help)
{
    // Success derives from ParseError, so this handler must stay first, or --help would end with
    // status 2.
    return app.exit(help);
}
catch (const CLI::ParseError& error)
{
    // The options that are required are checked before the unknown ones, but an unknown one is the likelier mistake:
    // a misspelt --root leaves --root missing.
    const std::vector<std::string> unknown = app.remaining();
    // The temporary error lives until the end of this statement, long enough for its text to be
    // copied.
    const std::string text = unknown.empty() ? error.what() : CLI::ExtrasError(unknown).what();
    std::cerr << app.get_name() << ": " << text << '\n';
    return EXIT_USAGE;
}

void Parse(CLI::App& app, int argc, char** argv)
{
    // std::exit does not destroy the callers' locals, so parsing belongs before anything that
    // needs an orderly end.
    if (const auto status = TryParse(app, argc, argv))
        std::exit(*status);
}

} // namespace

HostOptions ReadHostOptions(int argc, char** argv)
{
    HostOptions options;
    // The lookup cannot throw, because the IsMember check on --trace lets only the map's keys
    // through.
    const auto setTrace = [&](const std::string& name) { options.trace = TRACE_LEVELS.at(name); };

    CLI::App app("Runs an app's scripts on the headless engine.", "kestrin-host");
    // These statuses are set in several places, such as EXIT_USAGE here and RunFrames in the
    // host's main file; keep the text in step with them.
    app.footer("The exit status is the code given to Engine.Quit, from 0 to 255; 0 after --frames, SIGINT or SIGTERM; "
               "1 when the main "
               "script cannot run; 2 for a mistake in the options, such as a missing folder or one that cannot be "
               "written. The "
               "first SIGINT or SIGTERM stops the app in order, interrupting a running script where it can; an app "
               "that has not stopped 5 s later is ended with status 128 + the signal's number (130 for SIGINT, 143 "
               "for SIGTERM), after the counts of repeated errors and warnings not yet told and a line that names "
               "where the signal found its script, when it found one. A second "
               "signal ends the program at once.");
    app.add_option("--root", options.root, "The resource root, which holds Assets/")
        ->required()
        ->check(CLI::ExistingDirectory);
    // Both checks must pass: a folder on a read-only mount passes the first and fails the second.
    app.add_option("--writable", options.writable, "The folder for all that the app writes")
        ->required()
        ->check(CLI::ExistingDirectory & WRITABLE_FOLDER);
    // RunFrames counts from 0 until it reaches this number, so 3 runs up to three frames and 0
    // runs none.
    app.add_option("--frames", options.frames, "Stop after this many frames")->check(COUNT);
    app.add_flag("--fast", options.fast, "Run the frames unpaced, not at 60 a second");
    app.add_flag("--java", options.java, "Start the desktop Java side; without it every bridge gives its default");
    auto* trace =
        app.add_option_function<std::string>("--trace", setTrace,
                                             "Show the trace on standard error from this level up, each headline with "
                                             "its detail lines; none shows nothing [default: warning]")
            ->check(CLI::IsMember(TRACE_LEVELS));
    // Giving both options is a mistake with status 2, rather than a matter of which comes last.
    app.add_flag_callback(
           "--quiet", [&] { options.trace = Trace::LEVEL_SILENT; }, "The same as --trace none")
        ->excludes(trace);
    Parse(app, argc, argv);
    return options;
}

PackOptions ReadPackOptions(int argc, char** argv)
{
    PackOptions options;
    CLI::App app("Makes a pack of a folder's files, enciphered with this build's key.", "kestrin-pack");
    app.footer("As NAME/Lua.fpa, the pack gives SOURCE_DIR/Lua/a.lua to require \"NAME.Lua.a\".");
    app.add_flag("--plain", options.plain, "Leave the pack a plain ZIP archive");
    app.add_option("SOURCE_DIR", options.source, "The folder to pack")->required()->check(CLI::ExistingDirectory);
    // Not checked for existence, since the file and its folders may still have to be made.
    app.add_option("OUTPUT", options.output, "The pack file to write; missing folders are made")->required();
    Parse(app, argc, argv);
    return options;
}

} // namespace Host
