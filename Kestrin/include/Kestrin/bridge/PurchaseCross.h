#pragma once

#include <string>

namespace Kestrin
{

/// The app store, through the Java side. Any thread.
class PurchaseCross
{
public:
    /// True when the purchase has begun. Its outcome goes to the session's purchase under way.
    static bool Purchase(const std::string& productId);
};

} // namespace Kestrin
