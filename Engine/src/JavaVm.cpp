#include <Engine/JavaVm.h>

#include <Engine/JavaTypes.h>

#include <algorithm>
#include <atomic>

namespace Engine::Java
{
namespace
{

std::atomic<JavaVM*> currentVm = nullptr;

/// Never released, since another thread may be using it.
std::atomic<jobject> appClassLoader = nullptr;

/// Holds a native thread's place in the machine until the thread ends.
class Attachment
{
public:
    ~Attachment()
    {
        if (m_vm)
            m_vm->DetachCurrentThread();
    }

    JNIEnv* Attach(JavaVM* vm)
    {
        JNIEnv* env = nullptr;
        if (CallAttach(vm, &JavaVM::AttachCurrentThreadAsDaemon, &env) != JNI_OK)
            return nullptr;
        m_vm = vm;
        return env;
    }

private:
    /// Platforms disagree on the type of the first parameter.
    template <class Env>
    static jint CallAttach(JavaVM* vm, jint (JavaVM::*attach)(Env**, void*), JNIEnv** env)
    {
        return (vm->*attach)(reinterpret_cast<Env**>(env), nullptr);
    }

    JavaVM* m_vm = nullptr;
};

jobject HoldContextClassLoader(JNIEnv* env)
{
    const LocalFrame frame(env);
    const jclass threadClass = env->FindClass("java/lang/Thread");
    const jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    const jmethodID getLoader = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");

    const jobject thread = env->CallStaticObjectMethod(threadClass, current);
    if (ClearException(env))
        return nullptr;
    const jobject loader = env->CallObjectMethod(thread, getLoader);
    return ClearException(env) ? nullptr : env->NewGlobalRef(loader);
}

jclass LoadClass(JNIEnv* env, jobject loader, std::string name)
{
    std::ranges::replace(name, '/', '.');
    const jmethodID load =
        env->GetMethodID(env->GetObjectClass(loader), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    const jstring javaName = ToJava(env, name);
    const jobject loaded = javaName ? env->CallObjectMethod(loader, load, javaName) : nullptr;
    return env->ExceptionCheck() ? nullptr : static_cast<jclass>(loaded);
}

} // namespace

void SetVm(JavaVM* vm)
{
    currentVm = vm;
    JNIEnv* const env = GetEnv();
    appClassLoader = env ? HoldContextClassLoader(env) : nullptr;
}

JNIEnv* GetEnv()
{
    JavaVM* const vm = currentVm;
    if (!vm)
        return nullptr;

    void* env = nullptr;
    if (vm->GetEnv(&env, VERSION) == JNI_OK)
        return static_cast<JNIEnv*>(env);

    thread_local Attachment attachment;
    return attachment.Attach(vm);
}

jclass FindClass(JNIEnv* env, const char* path)
{
    const jclass found = env->FindClass(path);
    const jobject loader = appClassLoader;
    if (found || !loader)
        return found;

    // An attached thread searches the system's classes only, and on a device the app's are not among them.
    env->ExceptionClear();
    return LoadClass(env, loader, path);
}

} // namespace Engine::Java
