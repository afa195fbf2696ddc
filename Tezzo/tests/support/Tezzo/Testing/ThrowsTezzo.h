#pragma once

#include <Tezzo/Exception.h>

#include <gmock/gmock.h>

namespace Tezzo::Testing
{

/// Matches a callable that throws a `Tezzo::Exception` with this message:
/// `EXPECT_THAT([] { SharedBuffer(4097); }, ThrowsTezzo("Invalid argument"))`.
inline auto ThrowsTezzo(const testing::Matcher<const std::string&>& message)
{
    return testing::Throws<Exception>(testing::Property("message", &Exception::GetMessage, message));
}

} // namespace Tezzo::Testing
