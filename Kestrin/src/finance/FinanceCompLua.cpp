#include <Kestrin/finance/FinanceComp.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{

void FinanceComp::RegisterLua()
{
    RegisterComp<FinanceComp>("FinanceComp", "GetFinanceComp")
        .Method("SetAutoGetPrizeCallback", &FinanceComp::SetAutoGetPrizeCallback)
        .Method("ClearCallback", &FinanceComp::ClearCallback)
        .Method("Reconnect", &FinanceComp::Reconnect);
}

} // namespace Kestrin
