#pragma once

#include <Engine/JavaCall.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Engine::Testing
{

/// Gives the engine a Java machine while it lives, and fails the test if the machine's JNI checks complain. The machine
/// itself is started by the first of a process, with that one's class path, and stays.
class TestVm
{
public:
    explicit TestVm(const std::string& classPath = {})
    {
        static JavaVM* const vm =
            GetRunningVm() ? GetRunningVm()
                           : Java::StartVm(classPath, {Java::Option("vfprintf", reinterpret_cast<void*>(&Print)),
                                                       Java::Option("-Xcheck:jni"), Java::Option("-Xmx16m")});
        m_vm = vm;
        Java::SetVm(vm);
    }

    ~TestVm()
    {
        Java::SetVm(nullptr);
        EXPECT_FALSE(s_hasComplained.exchange(false)) << "the Java machine complained on standard error";
    }

    JavaVM* Get() const { return m_vm; }

    /// The machine that the program has started itself, as a benchmark of Java calls does, or null. A process can have
    /// only one.
    static JavaVM* GetRunningVm()
    {
        using GetCreated = jint (*)(JavaVM**, jsize, jsize*);
        const auto getCreated = reinterpret_cast<GetCreated>(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"));
        JavaVM* vm = nullptr;
        jsize count = 0;
        return getCreated && getCreated(&vm, 1, &count) == JNI_OK && count > 0 ? vm : nullptr;
    }

private:
    /// A machine that is content prints nothing.
    static jint Print(std::FILE*, const char* format, std::va_list arguments)
    {
        s_hasComplained = true;
        return std::vfprintf(stderr, format, arguments);
    }

    static inline std::atomic<bool> s_hasComplained = false;
    JavaVM* m_vm;
};

} // namespace Engine::Testing
