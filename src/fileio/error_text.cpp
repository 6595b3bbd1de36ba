/*
 * Turns a system error number into the words that end up in an error message. The position of an
 * entry in a constant table is its error number, so the order of the entries is itself data: one
 * inserted or removed in the middle would shift the text of every later number. ErrorText is the
 * way into the table from outside, and it treats an empty entry like a number beyond the end, so
 * each call yields some text. The table is never written, so calls share no changing state and
 * need no particular order.
 */
#include "fileio/error_text.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace quorvel {

namespace {

// Indexed by the error number. 41 and 58 are left empty: the kernel headers
// name them only as aliases (EWOULDBLOCK of EAGAIN, EDEADLOCK of EDEADLK) and
// give them no description of their own.
constexpr std::array<std::string_view, 125> kErrorTexts = {
    "Success",                                          // 0
    "Operation not permitted",                          // 1
    "No such file or directory",                        // 2
    "No such process",                                  // 3
    "Interrupted system call",                          // 4
    "I/O error",                                        // 5
    "No such device or address",                        // 6
    "Argument list too long",                           // 7
    "Exec format error",                                // 8
    "Bad file number",                                  // 9
    "No child processes",                               // 10
    "Try again",                                        // 11
    "Out of memory",                                    // 12
    "Permission denied",                                // 13
    "Bad address",                                      // 14
    "Block device required",                            // 15
    "Device or resource busy",                          // 16
    "File exists",                                      // 17
    "Cross-device link",                                // 18
    "No such device",                                   // 19
    "Not a directory",                                  // 20
    "Is a directory",                                   // 21
    "Invalid argument",                                 // 22
    "File table overflow",                              // 23
    "Too many open files",                              // 24
    "Not a typewriter",                                 // 25
    "Text file busy",                                   // 26
    "File too large",                                   // 27
    "No space left on device",                          // 28
    "Illegal seek",                                     // 29
    "Read-only file system",                            // 30
    "Too many links",                                   // 31
    "Broken pipe",                                      // 32
    "Math argument out of domain of func",              // 33
    "Math result not representable",                    // 34
    "Resource deadlock would occur",                    // 35
    "File name too long",                               // 36
    "No record locks available",                        // 37
    "Invalid system call number",                       // 38
    "Directory not empty",                              // 39
    "Too many symbolic links encountered",              // 40
    "",                                                 // 41
    "No message of desired type",                       // 42
    "Identifier removed",                               // 43
    "Channel number out of range",                      // 44
    "Level 2 not synchronized",                         // 45
    "Level 3 halted",                                   // 46
    "Level 3 reset",                                    // 47
    "Link number out of range",                         // 48
    "Protocol driver not attached",                     // 49
    "No CSI structure available",                       // 50
    "Level 2 halted",                                   // 51
    "Invalid exchange",                                 // 52
    "Invalid request descriptor",                       // 53
    "Exchange full",                                    // 54
    "No anode",                                         // 55
    "Invalid request code",                             // 56
    "Invalid slot",                                     // 57
    "",                                                 // 58
    "Bad font file format",                             // 59
    "Device not a stream",                              // 60
    "No data available",                                // 61
    "Timer expired",                                    // 62
    "Out of streams resources",                         // 63
    "Machine is not on the network",                    // 64
    "Package not installed",                            // 65
    "Object is remote",                                 // 66
    "Link has been severed",                            // 67
    "Advertise error",                                  // 68
    "Srmount error",                                    // 69
    "Communication error on send",                      // 70
    "Protocol error",                                   // 71
    "Multihop attempted",                               // 72
    "RFS specific error",                               // 73
    "Not a data message",                               // 74
    "Value too large for defined data type",            // 75
    "Name not unique on network",                       // 76
    "File descriptor in bad state",                     // 77
    "Remote address changed",                           // 78
    "Can not access a needed shared library",           // 79
    "Accessing a corrupted shared library",             // 80
    ".lib section in a.out corrupted",                  // 81
    "Attempting to link in too many shared libraries",  // 82
    "Cannot exec a shared library directly",            // 83
    "Illegal byte sequence",                            // 84
    "Interrupted system call should be restarted",      // 85
    "Streams pipe error",                               // 86
    "Too many users",                                   // 87
    "Socket operation on non-socket",                   // 88
    "Destination address required",                     // 89
    "Message too long",                                 // 90
    "Protocol wrong type for socket",                   // 91
    "Protocol not available",                           // 92
    "Protocol not supported",                           // 93
    "Socket type not supported",                        // 94
    "Operation not supported on transport endpoint",    // 95
    "Protocol family not supported",                    // 96
    "Address family not supported by protocol",         // 97
    "Address already in use",                           // 98
    "Cannot assign requested address",                  // 99
    "Network is down",                                  // 100
    "Network is unreachable",                           // 101
    "Network dropped connection because of reset",      // 102
    "Software caused connection abort",                 // 103
    "Connection reset by peer",                         // 104
    "No buffer space available",                        // 105
    "Transport endpoint is already connected",          // 106
    "Transport endpoint is not connected",              // 107
    "Cannot send after transport endpoint shutdown",    // 108
    "Too many references: cannot splice",               // 109
    "Connection timed out",                             // 110
    "Connection refused",                               // 111
    "Host is down",                                     // 112
    "No route to host",                                 // 113
    "Operation already in progress",                    // 114
    "Operation now in progress",                        // 115
    "Stale file handle",                                // 116
    "Structure needs cleaning",                         // 117
    "Not a XENIX named type file",                      // 118
    "No XENIX semaphores available",                    // 119
    "Is a named type file",                             // 120
    "Remote I/O error",                                 // 121
    "Quota exceeded",                                   // 122
    "No medium found",                                  // 123
    "Wrong medium type",                                // 124
};

}  // namespace

// The result depends on the argument alone: errno is not read here, so a caller has to pass the
// value it saved right after the failed call, before another call can change it. The wording is
// the table's and not that of the C library's strerror, which says "Input/output error" for 5
// where this gives "I/O error"; text that must match these messages should not be taken from
// there. Building the string may allocate, so this can throw std::bad_alloc while an error message
// is being put together.
std::string ErrorText(int errorNumber) {
  // The tests run from left to right and the range has to be settled before the lookup, because
  // operator[] on the array checks nothing. The sign is tested ahead of the cast, which would turn
  // -1 into a huge unsigned value; the cast then lets the number be compared with size() without
  // mixing signed and unsigned. The bound is exclusive: with 125 entries, 124 is looked up and
  // gives "Wrong medium type", while 125 fails the second test. 41 passes both range tests and
  // fails only the last one, on its empty entry.
  if (errorNumber >= 0 && static_cast<std::size_t>(errorNumber) < kErrorTexts.size() &&
      !kErrorTexts[errorNumber].empty()) {
    // The table holds views, and a std::string is made from a view only by an explicit conversion,
    // hence the spelled-out constructor. It copies the characters, so the caller owns the result
    // and may append to it. 2 gives "No such file or directory", and 0 is an ordinary entry that
    // gives "Success", so a caller that uses 0 for a failure without a system error should not put
    // this text in its message.
    return std::string(kErrorTexts[errorNumber]);
  }
  // Reached for a negative number, for one past the table and for an empty entry. The number is
  // kept in the text, with its sign, so that the cause can still be looked up: -1 gives "Unknown
  // Error (-1)", 41 gives "Unknown Error (41)" and 200 gives "Unknown Error (200)". std::to_string
  // also makes the first operand pair a literal and a std::string, which is what lets + join them;
  // two bare literals could not be added.
  return "Unknown Error (" + std::to_string(errorNumber) + ")";
}

}  // namespace quorvel
