#pragma once

#include <Kestrin/core/Component.h>

#include <memory>

namespace Kestrin
{

struct CompResult
{
    std::shared_ptr<IComp> comp; ///< Empty when the id yields no component.
    CompKind kind = CompKind::OTHER;
};

/// Turns an id into a new component.
class CompFactory
{
public:
    virtual ~CompFactory() = default;

    /// Where a platform supplies components of its own, in place of built-in ones or beside them.
    virtual CompResult CreateCompById(CompId) { return {}; }

    /// The platform's component, or else the built-in one.
    CompResult GetCompById(CompId id);
};

} // namespace Kestrin
