/*
 * Compares `Java::Call` with the same static Java methods called through handwritten JNI, once
 * with booleans and once with strings. Each benchmark goes through `Measure`, which sets the
 * process's machine for `Java` and unsets it after the loop. The handwritten versions look up the
 * class and the method anew in each iteration.
 */
#include <Engine/JavaCall.h>
#include <Engine/Testing/TestVm.h>

#include <benchmark/benchmark.h>

namespace
{

namespace Java = Engine::Java;

// Methods that do next to nothing, so that the crossing is what is measured.
constexpr const char* BOOLEAN = "java/lang/Boolean";
constexpr const char* SYSTEM = "java/lang/System";
// With no property of this name, getProperty answers with its second argument, so TEXT crosses to
// Java and back.
const std::string KEY = "no.such.property";
const std::string TEXT = "https://example.com/lobby/news.html";

/// A process can have only one machine, which the log-in benchmarks use too: it carries their class path.
JavaVM* GetVm()
{
    // Settled at the first call and kept: a machine that already runs is reused, and otherwise one
    // is started.
    static JavaVM* const vm = Engine::Testing::TestVm::GetRunningVm() ? Engine::Testing::TestVm::GetRunningVm()
                                                                      : Java::StartVm(KESTRIN_TEST_CLASS_PATH);
    return vm;
}

/// Measures the call on a machine that the other benchmarks do not see.
template <class Call>
void Measure(benchmark::State& state, Call call)
{
    Java::SetVm(GetVm());
    for (auto _ : state)
        benchmark::DoNotOptimize(call());
    Java::SetVm(nullptr);
}

JNIEnv* GetEnvByHand()
{
    // GetEnv gives an environment only to a thread that is attached to the machine, and null to
    // another, so the benchmarks must run on an attached thread.
    void* env = nullptr;
    GetVm()->GetEnv(&env, Java::VERSION);
    return static_cast<JNIEnv*>(env);
}

void JavaFlag_ByHand(benchmark::State& state)
{
    Measure(state, [] {
        JNIEnv* const env = GetEnvByHand();
        const jclass javaClass = env->FindClass(BOOLEAN);
        const jmethodID method = env->GetStaticMethodID(javaClass, "logicalOr", "(ZZ)Z");
        const bool result = env->CallStaticBooleanMethod(javaClass, method, JNI_TRUE, JNI_FALSE);
        // Local references are freed on their own only when native code returns to Java, which
        // this loop does not do, so they would pile up over the iterations.
        env->DeleteLocalRef(javaClass);
        return result;
    });
}
BENCHMARK(JavaFlag_ByHand);

void JavaFlag_Call(benchmark::State& state)
{
    Measure(state, [] { return Java::Call<bool>(BOOLEAN, "logicalOr", true, false); });
}
BENCHMARK(JavaFlag_Call);

void JavaText_ByHand(benchmark::State& state)
{
    Measure(state, [] {
        JNIEnv* const env = GetEnvByHand();
        const jclass javaClass = env->FindClass(SYSTEM);
        const jmethodID method = env->GetStaticMethodID(javaClass, "getProperty",
                                                        "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
        const jstring key = env->NewStringUTF(KEY.c_str());
        const jstring text = env->NewStringUTF(TEXT.c_str());
        const auto answer = static_cast<jstring>(env->CallStaticObjectMethod(javaClass, method, key, text));
        const char* characters = env->GetStringUTFChars(answer, nullptr);
        // The characters are valid only until ReleaseStringUTFChars, so they are copied first.
        std::string result = characters;
        env->ReleaseStringUTFChars(answer, characters);
        for (const jobject reference : std::initializer_list<jobject>{answer, text, key, javaClass})
            env->DeleteLocalRef(reference);
        return result;
    });
}
BENCHMARK(JavaText_ByHand);

void JavaText_Call(benchmark::State& state)
{
    Measure(state, [] { return Java::Call<std::string>(SYSTEM, "getProperty", KEY, TEXT); });
}
BENCHMARK(JavaText_Call);

} // namespace
