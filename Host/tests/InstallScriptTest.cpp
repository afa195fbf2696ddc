#include <Tezzo/Testing/TempFolder.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

namespace fs = std::filesystem;

/// Runs a copy of the install script on a list of its own, with package tools that find every package missing and
/// install it at once.
int Install(const Tezzo::Testing::TempFolder& folder, const std::string& packages)
{
    fs::create_directories(folder.Path("scripts"));
    fs::copy_file(SCRIPT_FOLDER "install.sh", folder.Path("scripts/install.sh"), fs::copy_options::overwrite_existing);
    folder.Write("scripts/packages.txt", packages);
    folder.Write("tools/dpkg-query", "#!/bin/sh\nexit 1\n");
    folder.Write("tools/apt-get", "#!/bin/sh\nexit 0\n");
    folder.Write("tools/sudo", "#!/bin/sh\nexec \"$@\"\n");
    for (const auto& tool : fs::directory_iterator(folder.Path("tools")))
        fs::permissions(tool, fs::perms::owner_exec, fs::perm_options::add);

    const std::string command =
        "PATH='" + folder.Path("tools") + ":'\"$PATH\" bash '" + folder.Path("scripts/install.sh") + "' >/dev/null";
    return std::system(command.c_str());
}

} // namespace

// The compilers refuse a precompiled header once a package has replaced a header that it was made of, and the builds
// would not remake it.
TEST(InstallScript, InstallingAnythingRemovesThePrecompiledHeadersOfEveryBuild)
{
    const Tezzo::Testing::TempFolder folder;
    const std::string GCC = "build/release/Tezzo/CMakeFiles/Tezzo.dir/cmake_pch.hxx.gch";
    const std::string CLANG = "build/fuzz/Tezzo/CMakeFiles/Tezzo.dir/cmake_pch.hxx.pch";
    const std::string SOURCE = "build/fuzz/Tezzo/CMakeFiles/Tezzo.dir/cmake_pch.hxx";
    for (const auto& file : {GCC, CLANG, SOURCE})
        folder.Write(file, "header");

    ASSERT_EQ(Install(folder, "# Tools\n"), 0);
    EXPECT_TRUE(folder.Has(GCC) && folder.Has(CLANG));

    ASSERT_EQ(Install(folder, "# Tools\nsome-tool\n"), 0);
    EXPECT_FALSE(folder.Has(GCC));
    EXPECT_FALSE(folder.Has(CLANG));
    EXPECT_TRUE(folder.Has(SOURCE));
}
