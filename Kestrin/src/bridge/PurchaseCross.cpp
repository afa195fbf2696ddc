#include <Kestrin/bridge/PurchaseCross.h>

#include "JavaSide.h"

namespace Kestrin
{

bool PurchaseCross::Purchase(const std::string& productId)
{
    return Java::Call<bool>(APP_ACTIVITY, "PurchaseItem", productId).value_or(false);
}

} // namespace Kestrin
