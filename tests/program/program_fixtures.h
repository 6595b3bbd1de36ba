#pragma once

#include <string>
#include <string_view>

// The path of a fixture file in tests/data.
inline std::string Fixture(std::string_view name) {
  return std::string(QUORVEL_TEST_DATA "/") += name;
}

// The report of program_example.pgn.
inline const std::string kExampleReport =
    "White=Anna\n"
    "Black=Ben\n"
    "Event=Casual game\n"
    "Result=1-0\n"
    "White=Anna\n"
    "0. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e4] PROMOTION=[] CHECK=[] \n"
    "1. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e5] PROMOTION=[] CHECK=[] \n"
    "2. PIECE=[Q] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[h5] PROMOTION=[] CHECK=[] \n"
    "3. PIECE=[N] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[c6] PROMOTION=[] CHECK=[] \n"
    "4. PIECE=[B] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[c4] PROMOTION=[] CHECK=[] \n"
    "5. PIECE=[N] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[f6] PROMOTION=[] CHECK=[] \n"
    "6. PIECE=[Q] DISAMBIGUATION=[] CAPTURE=[x] SQUARE=[f7] PROMOTION=[] CHECK=[#] \n"
    "1-0\n";
