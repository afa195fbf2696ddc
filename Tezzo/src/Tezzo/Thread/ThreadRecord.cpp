#include <Tezzo/ThreadRecord.h>

namespace Tezzo::ThreadPool
{
namespace
{

thread_local std::string t_record;

} // namespace

void Record(const std::string& text)
{
    t_record = text;
}

std::string GetRecord()
{
    return t_record;
}

} // namespace Tezzo::ThreadPool
