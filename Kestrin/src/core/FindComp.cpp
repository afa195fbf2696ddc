#include <Kestrin/core/FindComp.h>

#include <Kestrin/core/CompMgr.h>
#include <Kestrin/core/Dari.h>

#include <algorithm>

namespace Kestrin
{
namespace
{

std::shared_ptr<CompMgr> FindCompMgr()
{
    const Dari* dari = Dari::Instance();
    return dari ? dari->GetCompMgr() : nullptr;
}

} // namespace

std::shared_ptr<IComp> FindComp(CompId id)
{
    const auto manager = FindCompMgr();
    return manager ? manager->GetComp(id) : nullptr;
}

bool AreStartedUp(std::initializer_list<CompId> ids)
{
    const auto manager = FindCompMgr();
    return manager && std::ranges::all_of(ids, [&](CompId id) { return manager->IsStartUp(id); });
}

} // namespace Kestrin
