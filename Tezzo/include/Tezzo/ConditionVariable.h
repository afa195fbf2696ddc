#pragma once

#include <Tezzo/Mutex.h>

#include <boost/thread/condition_variable.hpp>

namespace Tezzo
{

/// Waits on a `Mutex::UniqueLock`. Every wait is an interruption point.
using ConditionVariable = boost::condition_variable_any;

} // namespace Tezzo
