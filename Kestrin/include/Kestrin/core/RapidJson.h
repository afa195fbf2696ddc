#pragma once

// RapidJSON's document, for every source that parses with it. RapidJSON 1.1 adds to a null pointer to learn that its
// stack is full, which Clang's undefined-behaviour sanitizer reports; its own functions are exempt from that check.

#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#ifdef __clang__
#pragma clang attribute pop
#endif
