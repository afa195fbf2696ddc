#include <Kestrin/core/HandleVersion.h>

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include <cstdint>
#include <map>

namespace Kestrin
{
namespace
{

bool ReadInteger(const char* text, std::int32_t& number)
{
    return text && boost::conversion::try_lexical_convert(text, number);
}

} // namespace

int HandleVersion(void* versions, int columnCount, char** texts, char**)
{
    std::int32_t key = 0;
    std::int32_t version = 0;
    if (texts && columnCount >= 2 && ReadInteger(texts[0], key) && ReadInteger(texts[1], version))
        (*static_cast<std::map<std::int32_t, std::int32_t>*>(versions))[key] = version;
    return 0;
}

} // namespace Kestrin
