/*
 * Feeds each entry of a corpus folder to one target, in whatever order the directory lists them.
 */
#include "../Target.h"

#include <filesystem>
#include <fstream>
#include <iostream>

/// Gives the target every file of a folder.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "Usage: " << argv[0] << " CORPUS_DIR\n";
        return 2;
    }

    const auto target = Fuzz::MakeTarget();
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    {
        // Flushed before the run, so after a crash the last name printed is the culprit.
        std::cout << entry.path().filename().string() << std::endl;
        std::ifstream file(entry.path(), std::ios::binary);
        target(std::string(std::istreambuf_iterator<char>(file), {}));
    }
}
