#include <Kestrin/net/FindSession.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/net/NetComp.h>

namespace Kestrin
{

std::shared_ptr<Vek::IUserClient> FindSession()
{
    const auto net = FindComp<NetComp>();
    return net ? net->GetUserClient() : nullptr;
}

} // namespace Kestrin
