#include <Tezzo/Testing/TempFolder.h>

#include <gmock/gmock.h>

#include <filesystem>

#include <sys/wait.h>

namespace
{

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

const std::string GCC = "build/release/Tezzo/CMakeFiles/Tezzo.dir/cmake_pch.hxx.gch";
const std::string CLANG = "build/fuzz/Tezzo/CMakeFiles/Tezzo.dir/cmake_pch.hxx.pch";
const std::string SOURCE = "build/fuzz/Tezzo/CMakeFiles/Tezzo.dir/cmake_pch.hxx";

struct Outcome
{
    int status;
    std::string output;
};

// Package tools that find every package missing, and list what apt-get has installed. While the count in "locked"
// is above 0, apt-get is refused the lock as when another process holds it; then "install" adds its packages to the
// list, and exits with the status in "outcome".
constexpr char DPKG_QUERY[] = R"(#!/bin/sh
[ $# -le 2 ] || exit 1
cat installed 2>/dev/null
)";
constexpr char APT_GET[] = R"(#!/bin/sh
locked=$(cat locked)
if [ "$locked" -gt 0 ]; then
    echo $((locked - 1)) >locked
    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 7 (apt-get)' >&2
    exit 100
fi
case "$*" in *install*) echo "$*" >>installed ;; *) exit 0 ;; esac
status=$(cat outcome)
[ "$status" = 0 ] || echo 'E: Sub-process /usr/bin/dpkg returned an error code (1)' >&2
exit "$status"
)";

/// Runs a copy of the install script, in its folder, on a list of its own and with the tools above. The waits for the
/// lock pass at once.
struct InstallScript : testing::Test
{
    InstallScript()
    {
        for (const auto& file : {GCC, CLANG, SOURCE})
            folder.Write(file, "header");
        fs::create_directories(folder.Path("scripts"));
        fs::copy_file(SCRIPT_FOLDER "install.sh", folder.Path("scripts/install.sh"));
        for (const auto& [name, text] : {std::pair{"dpkg-query", DPKG_QUERY},
                                         {"apt-get", APT_GET},
                                         {"sudo", "#!/bin/sh\nexec \"$@\"\n"},
                                         {"sleep", "#!/bin/sh\n"}})
            fs::permissions(folder.Write(std::string("tools/") + name, text), fs::perms::owner_exec,
                            fs::perm_options::add);
    }

    Outcome Install(const std::string& packages, int lockedTimes = 0, int installStatus = 0) const
    {
        folder.Write("scripts/packages.txt", packages);
        folder.Write("locked", std::to_string(lockedTimes));
        folder.Write("outcome", std::to_string(installStatus));
        const std::string command =
            "cd '" + folder.Path() + "' && PATH=\"$PWD/tools:$PATH\" bash scripts/install.sh >output 2>&1";
        const int result = std::system(command.c_str());
        return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, folder.Read("output")};
    }

    bool HasHeaders() const { return folder.Has(GCC) && folder.Has(CLANG) && folder.Has(SOURCE); }

    const Tezzo::Testing::TempFolder folder;
};

} // namespace

// The compilers refuse a precompiled header once a package has replaced a header that it was made of, and the builds
// would not remake it.
TEST_F(InstallScript, InstallingAnythingRemovesThePrecompiledHeadersOfEveryBuild)
{
    ASSERT_EQ(Install("# Tools\n").status, 0);
    EXPECT_TRUE(HasHeaders());

    ASSERT_EQ(Install("# Tools\nsome-tool\n").status, 0);
    EXPECT_FALSE(folder.Has(GCC));
    EXPECT_FALSE(folder.Has(CLANG));
    EXPECT_TRUE(folder.Has(SOURCE));
}

TEST_F(InstallScript, ALockThatAnotherHoldsIsAwaitedForTenMinutesAtMost)
{
    const Outcome awaited = Install("some-tool\n", 3);
    EXPECT_EQ(awaited.status, 0) << awaited.output;
    EXPECT_THAT(awaited.output, HasSubstr("Waiting up to 600 s for the package manager's lock"));
    EXPECT_EQ(folder.Read("installed"), "-qq install -y --no-install-recommends some-tool\n");
    EXPECT_FALSE(folder.Has(GCC));

    const Outcome held = Install("other-tool\n", 1000);
    EXPECT_EQ(held.status, 100);
    EXPECT_THAT(held.output, HasSubstr("The package manager's lock is still held after 600 s; install other-tool"));
    // The refusal of the last try alone.
    EXPECT_EQ(held.output.find("Could not get lock"), held.output.rfind("Could not get lock")) << held.output;
}

TEST_F(InstallScript, BuildFilesStayUnlessAFailedInstallChangedPackages)
{
    const Outcome held = Install("some-tool\n", 1000);
    EXPECT_EQ(held.status, 100);
    EXPECT_TRUE(HasHeaders());

    const Outcome failed = Install("some-tool\n", 0, 100);
    EXPECT_EQ(failed.status, 100);
    EXPECT_THAT(failed.output,
                AllOf(HasSubstr("E: Sub-process /usr/bin/dpkg returned an error code (1)"), Not(HasSubstr("Waiting"))));
    // The failed step had installed a package.
    EXPECT_FALSE(folder.Has(GCC));
    EXPECT_FALSE(folder.Has(CLANG));
}
