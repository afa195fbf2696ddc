#include <Tezzo/Lexical/NumberToText.h>

#include <Tezzo/Singleton.h>

#include <boost/thread/exceptions.hpp>

#include <cerrno>

namespace Tezzo::Lexical
{

StringStream::StringStream()
{
    m_narrowStream.fill('0');
    m_wideStream.fill(L'0');
}

StringStream& StringStream::Instance()
{
    if (auto* instance = Singleton<StringStream, LONGEVITY_SERVICE>::Instance())
        return *instance;
    throw boost::lock_error(EPERM, "boost unique_lock has no mutex");
}

} // namespace Tezzo::Lexical
