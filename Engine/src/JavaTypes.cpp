/*
 * Converts texts and arrays between Java's UTF-16 and the UTF-8 used here. Arrays are read element
 * by element, and rows of texts reuse the conversion of a single array.
 */
#include <Engine/JavaTypes.h>

#include <boost/locale/utf.hpp>

#include <new>

namespace Engine::Java
{
namespace
{

namespace utf = boost::locale::utf;

constexpr jint FRAME_CAPACITY = 16;
constexpr utf::code_point REPLACEMENT_CHARACTER = 0xFFFD;

/// Between UTF-8 and UTF-16, each told by the size of its unit.
template <class To, class From>
To Transcode(const From& text)
{
    To result;
    result.reserve(text.size());
    for (auto next = text.begin(); next != text.end();)
    {
        const auto start = next;
        utf::code_point point = utf::utf_traits<typename From::value_type>::decode(next, text.end());
        if (point == utf::illegal || point == utf::incomplete)
        {
            point = REPLACEMENT_CHARACTER;
            // Goes back to one unit after the bad start, so valid text behind it survives and the
            // loop moves on. A three-byte character cut after two bytes gives two replacement
            // characters.
            next = start + 1;
        }
        utf::utf_traits<typename To::value_type>::encode(point, std::back_inserter(result));
    }
    return result;
}

/// Converts each element, which is given as null unless it is of the class.
template <class Element, class Result>
std::vector<Result> ReadArray(JNIEnv* env, jobjectArray array, const char* elementClass)
{
    std::vector<Result> results;
    const LocalFrame frame(env);
    const jclass wanted = env->FindClass(elementClass);
    const jsize length = array && wanted ? env->GetArrayLength(array) : 0;
    for (jsize index = 0; index < length; ++index)
    {
        // A frame for each element keeps a long array from piling up local references.
        const LocalFrame elementFrame(env);
        const jobject element = env->GetObjectArrayElement(array, index);
        // A null or foreign element still adds an empty entry, so positions match those in Java.
        results.push_back(FromJava(env, env->IsInstanceOf(element, wanted) ? static_cast<Element>(element) : nullptr));
    }
    return results;
}

} // namespace

LocalFrame::LocalFrame(JNIEnv* env) : m_env(env)
{
    if (env->PushLocalFrame(FRAME_CAPACITY) == JNI_OK)
        return;
    // A failed push leaves a Java error pending, which the C++ exception replaces. As the
    // constructor throws, the destructor does not run for a frame that was never pushed.
    env->ExceptionClear();
    throw std::bad_alloc();
}

bool ClearException(JNIEnv* env)
{
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

jstring ToJava(JNIEnv* env, std::string_view text)
{
    // `NewString` must not be called while an exception is pending.
    if (env->ExceptionCheck())
        return nullptr;
    const auto units = Transcode<std::u16string>(text);
    // Takes UTF-16 because JNI's `NewStringUTF` expects a modified UTF-8. The length counts units,
    // so an emoji may count as two.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string FromJava(JNIEnv* env, jstring text)
{
    if (!text)
        return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // Copies into our own buffer, so there is nothing to release.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Transcode<std::string>(units);
}

Texts FromJava(JNIEnv* env, jobjectArray texts)
{
    return ReadArray<jstring, std::string>(env, texts, "java/lang/String");
}

TextRows RowsFromJava(JNIEnv* env, jobjectArray rows)
{
    // Java arrays are covariant, so a `String[]` row passes as `Object[]`, while an `int[]` does
    // not and becomes an empty row.
    return ReadArray<jobjectArray, Texts>(env, rows, "[Ljava/lang/Object;");
}

} // namespace Engine::Java
