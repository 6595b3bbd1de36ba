#pragma once

// The library quorvel: module PGN, which reads the games of a PGN text,
// module IOUtils, which reads and writes whole files, and the error classes
// they share.
//
//   #include <quorvel/quorvel.h>
//
//   const quorvel::TGameList games = quorvel::ParseGames(quorvel::TFile::ReadText(path));

#include <quorvel/version.h>
#include "common/exceptions.h"
#include "fileio/file.h"
#include "pgn/pgn.h"
