#pragma once

#include <string>

namespace Kestrin
{

/// The app store, through the Java side. Any thread.
class PurchaseCross
{
public:
    /// True when the purchase has begun. Its outcome ends the app's sale under way.
    static bool Purchase(const std::string& productId);
};

} // namespace Kestrin
