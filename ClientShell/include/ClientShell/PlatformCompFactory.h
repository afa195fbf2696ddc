#pragma once

#include <Kestrin/core/CompFactory.h>

namespace ClientShell
{

/// Where a platform puts components of its own, by overriding `CreateCompById`. This one uses the built-in ones.
class PlatformCompFactory : public Kestrin::CompFactory
{};

} // namespace ClientShell
