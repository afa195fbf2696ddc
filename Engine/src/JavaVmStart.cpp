#include <Engine/JavaVm.h>

#include <BuildSettings.h>
#include <Tezzo/Sprintf.h>

#include <dlfcn.h>

#include <clocale>
#include <stdexcept>

namespace Engine::Java
{
namespace
{

/// What makes the machine a good guest in a native program.
constexpr const char* GUEST_OPTIONS[] = {
    "-Xrs",                         // SIGINT and SIGTERM stay the program's.
    "-XX:+AllowUserSignalHandlers", // So does SIGPIPE.
    "-Xss8m",                       // The starting thread's stack is cut to this size.
    "-XX:+UseSerialGC",
    "-XX:-UsePerfData",
    "-Djava.awt.headless=true",
};

/// Loaded on demand, so that a program that starts no machine runs without one installed.
auto* LoadCreateFunction()
{
    void* const library = dlopen(BuildSettings::JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    void* const create = library ? dlsym(library, "JNI_CreateJavaVM") : nullptr;
    if (!create)
        throw std::runtime_error(Tezzo::Sprintf("Cannot load the Java machine: %s", dlerror()));
    return reinterpret_cast<jint (*)(JavaVM**, JNIEnv**, JavaVMInitArgs*)>(create);
}

} // namespace

JavaVM* StartVm(const std::string& classPath, std::vector<JavaVMOption> options)
{
    const std::string classPathOption = "-Djava.class.path=" + classPath;
    options.push_back(Option(classPathOption.c_str()));
    for (const char* option : GUEST_OPTIONS)
        options.push_back(Option(option));

    JavaVMInitArgs arguments{VERSION, static_cast<jint>(options.size()), options.data(), JNI_FALSE};
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;

    // The machine switches the whole process to the user's locale, in which numbers may be written otherwise.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    const jint result = LoadCreateFunction()(&vm, &env, &arguments);
    std::setlocale(LC_ALL, locale.c_str());

    if (result != JNI_OK)
        throw std::runtime_error(Tezzo::Sprintf("Cannot start the Java machine: error %d", result));
    return vm;
}

} // namespace Engine::Java
