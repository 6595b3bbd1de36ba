#pragma once

// QUORVEL_API marks the classes and functions of the public API. A shared
// libquorvel is built with hidden visibility, so that it exports these and
// none of its internals.
#define QUORVEL_API __attribute__((visibility("default")))
