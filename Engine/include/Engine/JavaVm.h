#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace Engine::Java
{

/// The version of JNI that the engine speaks.
inline constexpr jint VERSION = JNI_VERSION_1_6;

/// Names the machine that calls go to; with null, as at the start, there is none. Call it on the thread that loads the
/// library: that thread's class loader is the one that knows the app's classes.
void SetVm(JavaVM* vm);

/// The calling thread's environment, or null without a machine. A thread that the machine does not know yet is
/// attached, and detached when it ends. Any thread.
JNIEnv* GetEnv();

/// A local reference to the class of that path, such as "java/lang/String". Null, with an exception pending, when
/// there is no such class.
jclass FindClass(JNIEnv* env, const char* path);

/// Starts a machine inside this process, for a platform that brings none. It lasts as long as the process, which can
/// have only one. Throws when it does not start.
JavaVM* StartVm(const std::string& classPath, std::vector<JavaVMOption> options = {});

/// An option for `StartVm`. The text must live until the machine has started.
inline JavaVMOption Option(const char* text, void* extra = nullptr)
{
    return {const_cast<char*>(text), extra};
}

} // namespace Engine::Java
