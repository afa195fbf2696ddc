#pragma once

namespace Kestrin
{

/// A row callback for SQLite. `versions` is a `std::map<std::int32_t, std::int32_t>`, in which the row's first column
/// is mapped to its second. A row that does not begin with two integers is skipped. It always asks for the next row.
int HandleVersion(void* versions, int columnCount, char** texts, char** names);

} // namespace Kestrin
