#pragma once

#include <string>

namespace Tezzo::ThreadPool
{

/// Labels what the calling thread is doing. The label names the thread's longest busy region, and ends with the thread.
void Record(const std::string& text);
std::string GetRecord();

} // namespace Tezzo::ThreadPool
