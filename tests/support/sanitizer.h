// Whether this build runs under AddressSanitizer, for the few tests that
// cannot run beside it (it maps its shadow memory up front).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define DUDOVADO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUDOVADO_ASAN 1
#endif
#endif
#ifndef DUDOVADO_ASAN
#define DUDOVADO_ASAN 0
#endif
