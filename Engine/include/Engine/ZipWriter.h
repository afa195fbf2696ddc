#pragma once

#include <Engine/Bytes.h>

#include <map>
#include <optional>
#include <string>

namespace Engine
{

/// Contents by entry name.
using ZipEntries = std::map<std::string, std::string>;

/// A ZIP archive of the entries, or nothing when there are none or it cannot be made. The same entries always give
/// the same bytes. Any thread.
std::optional<Bytes> Zip(const ZipEntries& entries);

} // namespace Engine
