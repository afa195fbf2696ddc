#pragma once

#include <Engine/FileSystem.h>
#include <Engine/JavaExport.h>
#include <Engine/Testing/TestVm.h>
#include <Kestrin/bridge/JavaPlatform.h>

/// Tells the machine that the library "Kestrin" is linked into the test program, which then supplies the exports.
JAVA_EXPORT [[gnu::used]] inline jint JNI_OnLoad_Kestrin(JavaVM*, void*)
{
    return JNI_VERSION_1_8;
}

namespace Kestrin::Testing
{

/// Connects the bridges to the desktop Java side while it lives. Make it after the engine's writable folder is set.
class TestJava
{
public:
    static constexpr const char* PROBE = "org/appshell/cpp/Probe";

    TestJava()
    {
        ConnectJavaPlatform(m_vm.Get());
        EXPECT_TRUE(Engine::Java::Call(PROBE, "start", Engine::FileSystem::Instance().GetWritablePath()));
    }

    ~TestJava() { EXPECT_TRUE(Engine::Java::Call("org/appshell/cpp/Desktop", "stop")); }

    /// Scripts a Java method: its result, or the outcome "fail", "silent" or "throw". See Desktop.java.
    void Set(const std::string& method, const std::string& value) const
    {
        EXPECT_TRUE(Engine::Java::Call(PROBE, "set", method, value));
    }

    /// What the core has called since the last time, each as "method(first, second)".
    std::vector<std::string> TakeCalls() const
    {
        return Engine::Java::Call<Engine::Java::TextRows>(PROBE, "takeCalls").value().at(0);
    }

    /// Returns when Java's thread has delivered the answers to all requests so far.
    void WaitForAnswers() const { EXPECT_TRUE(Engine::Java::Call(PROBE, "waitForAnswers")); }

    /// Calls an export on Java's thread and returns its result as a text. An array is written "a,b"; null is "null".
    std::string CallNative(const char* javaClass, const char* method,
                           const std::vector<std::string>& arguments = {}) const
    {
        std::string joined;
        for (const std::string& argument : arguments)
            joined += argument + '\t';
        const auto result = Engine::Java::Call<std::string>(PROBE, "callNative", javaClass, method, joined);
        EXPECT_TRUE(result) << "cannot call " << javaClass << '.' << method;
        return result.value_or("");
    }

private:
    Engine::Testing::TestVm m_vm{KESTRIN_TEST_CLASS_PATH};
};

} // namespace Kestrin::Testing
