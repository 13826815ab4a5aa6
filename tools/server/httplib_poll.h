#pragma once
// The HTTP library, for every file that includes it: each must see the same
// switches. select() cannot wait on a descriptor numbered 1024 or more, so
// with many connections open later ones would never be answered; compiled
// in here, the library waits with poll() instead. Debian's prebuilt library
// (the build that links it defines its TLS switch) keeps its own select(),
// and the server answers those connections 503 itself.
#if !defined(_WIN32) && !defined(CPPHTTPLIB_OPENSSL_SUPPORT)
#define CPPHTTPLIB_USE_POLL
#endif
#include <httplib.h>
