/*
 * Checks calls between C++ and Java in both directions, against classes of the Java library. The
 * fixture provides a virtual machine, while the first test runs without that fixture and expects
 * empty results. Outgoing calls are checked for type conversion, text encoding, failures and use
 * from a native thread. The last test goes the other way and serves a C++ function as if Java had
 * called it.
 */
#include <Engine/JavaExport.h>
#include <Engine/Testing/TestVm.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <thread>

namespace Engine
{
namespace
{

using namespace std::string_literals;

constexpr const char* INTEGER = "java/lang/Integer";
constexpr const char* ENCODER = "java/net/URLEncoder";
constexpr const char* DECODER = "java/net/URLDecoder";

TEST(JavaWithoutMachine, CallsGiveNothing)
{
    EXPECT_EQ(Java::Call<int>(INTEGER, "parseInt", "1"), std::nullopt);
    EXPECT_FALSE(Java::Call("java/lang/Thread", "yield"));
}

struct JavaCall : testing::Test, Testing::TestVm
{};

TEST_F(JavaCall, EachTypeCrosses)
{
    // Minus 7f in base 16 is -(7 * 16 + 15) = -127.
    EXPECT_EQ(Java::Call<int>(INTEGER, "parseInt", "-7f", 16), -127);
    EXPECT_EQ(Java::Call<int>("java/lang/Float", "floatToIntBits", 1.5f), 0x3FC00000);
    EXPECT_EQ(Java::Call<bool>("java/lang/Boolean", "logicalXor", true, false), true);
    // Java answers null here, which arrives as an empty text and not as nullopt, the sign of a
    // failed call.
    EXPECT_EQ(Java::Call<std::string>("java/lang/System", "getProperty", "no.such.property"), "");
    EXPECT_TRUE(Java::Call("java/lang/Thread", "yield"));
}

TEST_F(JavaCall, TextsKeepEveryCharacter)
{
    // The s suffix keeps the zero byte inside the text. JNI's own UTF functions use a modified
    // encoding that differs for U+0000 and for characters beyond U+FFFF, and this text contains
    // both.
    const std::string text = "a\0\u00E9\u4E2D\U0001F600"s;
    const std::string escaped = "a%00%C3%A9%E4%B8%AD%F0%9F%98%80";
    EXPECT_EQ(Java::Call<std::string>(ENCODER, "encode", text, "UTF-8"), escaped);
    EXPECT_EQ(Java::Call<std::string>(DECODER, "decode", escaped, "UTF-8"), text);
}

TEST_F(JavaCall, MalformedTextIsReplacedAndTheRestKept)
{
    // The cut-off sequence F0 9F gives two replacement characters, one for each byte, and so does
    // the overlong C0 80. The valid z beside a bad byte survives.
    const std::pair<const char*, const char*> cases[] = {
        {"\xFFz", "%EF%BF%BDz"},
        {"\xC3z", "%EF%BF%BDz"},
        {"z\xF0\x9F", "z%EF%BF%BD%EF%BF%BD"},
        {"\xC0\x80", "%EF%BF%BD%EF%BF%BD"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(Java::Call<std::string>(ENCODER, "encode", text, "UTF-8"), escaped);

    // Half of a surrogate pair has no UTF-8 form, so it is replaced on the way back as well.
    EXPECT_EQ(Java::Call<std::string>("java/lang/Character", "toString", 0xD83D), "\uFFFD");
}

TEST_F(JavaCall, AMissingOrThrowingMethodGivesNothingAndTheNextCallWorks)
{
    const Tezzo::Testing::TraceCapture trace;
    EXPECT_FALSE(Java::Call("no/such/Class", "run"));
    EXPECT_FALSE(Java::Call(INTEGER, "noSuchMethod"));
    // JNI looks a method up by its return type too, so parseInt asked for as a bool is not found.
    EXPECT_EQ(Java::Call<bool>(INTEGER, "parseInt", "1"), std::nullopt);
    EXPECT_EQ(Java::Call<int>(INTEGER, "parseInt", "x"), std::nullopt);
    EXPECT_TRUE(trace.Contains("NumberFormatException"));
    // An exception left pending by the calls above would spoil this one.
    EXPECT_EQ(Java::Call<int>(INTEGER, "parseInt", "1"), 1);
}

TEST_F(JavaCall, ANativeThreadLeaksNoReferenceAndIsDetachedAtItsEnd)
{
    const auto countThreads = [] { return Java::Call<int>("java/lang/Thread", "activeCount").value(); };
    const int threads = countThreads();

    std::thread([&] {
        // Were they kept, the texts would overfill the heap.
        const std::string text(64 * 1024, 'x');
        // The text goes in as the default value and comes back as the result, 400 times on one
        // attached thread. The assertion leaves only the lambda when it fails, so the join still
        // happens.
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(Java::Call<std::string>("java/lang/System", "getProperty", "no.such.property", text) == text);
        EXPECT_EQ(countThreads(), threads + 1);
    }).join();

    EXPECT_EQ(countThreads(), threads);
}

TEST_F(JavaCall, AnExportThatThrowsIsTracedAndGivesItsDefault)
{
    JNIEnv* const env = Java::GetEnv();
    const Java::LocalFrame frame(env);
    const Tezzo::Testing::TraceCapture trace;
    // The throw takes on the type of the other branch, so the lambda returns a std::string.
    const auto greet = [](const std::string& name, bool fail) {
        return fail ? throw std::runtime_error("no greeting") : "Hi " + name;
    };

    EXPECT_EQ(Java::FromJava(env, Java::Serve(env, greet, Java::ToJava(env, "Ann"), jboolean(JNI_FALSE))), "Hi Ann");
    // A null text must be accepted, and a jboolean of 2 must count as true, or nothing would be
    // thrown.
    const jstring answer = Java::Serve(env, greet, jstring(), jboolean(2));
    // The default for a text is an empty Java string, not null.
    EXPECT_NE(answer, nullptr);
    EXPECT_EQ(Java::FromJava(env, answer), "");
    EXPECT_TRUE(trace.Contains("no greeting"));
}

} // namespace
} // namespace Engine
