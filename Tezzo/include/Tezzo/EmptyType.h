#pragma once

namespace Tezzo
{

/// Stands for "no value" where a template asks for a type.
struct EmptyType
{};

} // namespace Tezzo
