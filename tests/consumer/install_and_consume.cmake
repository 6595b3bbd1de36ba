cmake_minimum_required(VERSION 3.25)

# Installs quorvel into a fresh prefix and builds and runs the consumer against
# it twice: through the CMake package, and by a plain compiler call with the
# flags pkg-config gives. Checks that the installed static library is plain
# object code, or that the shared one exports the public API alone. Run with
# cmake -P. The build installed is QUORVEL_BUILD_DIR; when that is empty, a
# library-only build of QUORVEL_SOURCE_DIR made here, shared if QUORVEL_SHARED,
# without GoogleTest or Google Benchmark.

include(${CMAKE_CURRENT_LIST_DIR}/consumer.cmake)
set(prefix ${QUORVEL_WORK_DIR}/prefix)
set(build ${QUORVEL_WORK_DIR}/build)
file(REMOVE_RECURSE ${QUORVEL_WORK_DIR})

if(NOT QUORVEL_BUILD_DIR)
  set(QUORVEL_BUILD_DIR ${QUORVEL_WORK_DIR}/quorvel)
  run(${CMAKE_COMMAND} -S ${QUORVEL_SOURCE_DIR} -B ${QUORVEL_BUILD_DIR}
    -D CMAKE_BUILD_TYPE=Debug
    -D CMAKE_CXX_COMPILER=${QUORVEL_CXX_COMPILER}
    -D BUILD_SHARED_LIBS=${QUORVEL_SHARED}
    -D QUORVEL_SANITIZE=${QUORVEL_SANITIZE}
    -D QUORVEL_TSAN=${QUORVEL_TSAN}
    -D QUORVEL_TESTS=OFF -D QUORVEL_BENCH=OFF
    -D CMAKE_DISABLE_FIND_PACKAGE_GTest=ON -D CMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
  run(${CMAKE_COMMAND} --build ${QUORVEL_BUILD_DIR} --parallel 4)
endif()

run(${CMAKE_COMMAND} --install ${QUORVEL_BUILD_DIR} --prefix ${prefix})
foreach(installed bin/quorvel share/man/man1/quorvel.1 share/doc/quorvel/LICENSE
    include/quorvel/quorvel.h include/quorvel/version.h include/quorvel/pgn/pgn.h
    include/quorvel/fileio/file.h include/quorvel/common/exceptions.h lib/pkgconfig/quorvel.pc
    lib/cmake/quorvel/quorvelConfig.cmake)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "${installed} is not installed")
  endif()
endforeach()
# The classes of the public API, which the shared library exports (below),
# and the only ones that the installed headers name as friends, besides the
# library's own access point, which they declare (detail::).
set(public TObject Exception EAssertionFailed EStringListError EListError EHeapMemoryError
  EOutOfMemory EStreamError EFOpenError EFCreateError EFilerError EReadError EWriteError
  ERegexError EInOutError TChessGame TTagLines TTagList TMoveList TGroups TFile ParseGames TParseOptions
  CompareFolded TGameRange ReadGames)
file(GLOB_RECURSE headers ${prefix}/include/quorvel/*.h)
foreach(header ${headers})
  file(STRINGS ${header} friends REGEX "friend (class|struct) ")
  foreach(friend ${friends})
    string(REGEX REPLACE ".*friend (class|struct) ([A-Za-z_0-9:]+).*" "\\2" name "${friend}")
    if(NOT name IN_LIST public AND NOT name MATCHES "^detail::")
      message(FATAL_ERROR "${header} names ${name}, which is not public, as a friend")
    endif()
  endforeach()
endforeach()

# The installed program runs, whichever way it holds the library.
file(WRITE ${QUORVEL_WORK_DIR}/sample.pgn "[White \"Anna\"]\n\n1. e4 1-0\n")
run(${prefix}/bin/quorvel ${QUORVEL_WORK_DIR}/sample.pgn)

if(QUORVEL_SHARED)
  run(readelf -d ${prefix}/lib/libquorvel.so)
  if(NOT output MATCHES "SONAME[^\n]*\\[libquorvel\\.so\\.${QUORVEL_VERSION_MAJOR}\\]")
    message(FATAL_ERROR "libquorvel.so has not the SONAME libquorvel.so.${QUORVEL_VERSION_MAJOR}:\n${output}")
  endif()
  # Every exported name of the library's namespace, in every symbol (a
  # member, a parameter's type, a template argument), is one of the public
  # API's; an internal class or function that leaks shows up here. The
  # public names that are types or constants only (TGroupIndex, GroupNames,
  # TSearch, SearchPatterns...) have no symbol.
  run(nm -D --defined-only --demangle ${prefix}/lib/libquorvel.so)
  string(REGEX MATCHALL "quorvel::[A-Za-z_0-9]+" names "${output}")
  list(REMOVE_DUPLICATES names)
  if(NOT names)
    message(FATAL_ERROR "libquorvel.so exports nothing of namespace quorvel:\n${output}")
  endif()
  foreach(name ${names})
    string(REPLACE "quorvel::" "" name ${name})
    if(NOT name IN_LIST public)
      message(FATAL_ERROR "libquorvel.so exports quorvel::${name}, which is not public:\n${output}")
    endif()
  endforeach()
  # A symbol outside the namespace must be weak or unique: template or inline
  # code of the standard library, which the modules of a process share. A
  # strong one is code of ours outside the namespace, or of a library linked
  # into ours.
  # The linker lists the start of the section of the raisers
  # (src/common/raise_site.h) as well, hidden, which binds nothing.
  string(REPLACE "\n" ";" symbols "${output}")
  foreach(symbol IN LISTS symbols)
    if(symbol MATCHES "^[0-9a-f]+ [^WVu] " AND NOT symbol MATCHES "quorvel::" AND
       NOT symbol MATCHES " __(start|stop)_quorvel_raisers$")
      message(FATAL_ERROR "libquorvel.so exports a name outside namespace quorvel: ${symbol}")
    endif()
  endforeach()
else()
  # Link-time bytecode ties every user of the archive to our compiler's
  # version; readelf also fails on members that are not ELF (clang's bitcode).
  run(readelf -S -W ${prefix}/lib/libquorvel.a)
  if(output MATCHES "\\.gnu\\.lto|\\.llvmbc|\\.llvm\\.lto")
    message(FATAL_ERROR "libquorvel.a holds link-time bytecode")
  endif()
endif()

# Through the CMake package.
run(${CMAKE_COMMAND} -S ${QUORVEL_CONSUMER_SOURCE} -B ${build}
  -D CMAKE_PREFIX_PATH=${prefix}
  -D CMAKE_CXX_COMPILER=${QUORVEL_CXX_COMPILER}
  -D "CMAKE_CXX_FLAGS=${QUORVEL_CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${build})
run_consumer(${build}/consumer)
if(NOT QUORVEL_SHARED)
  run_consumer(${build}/consumer_whole_archive)
endif()

# Through pkg-config and a plain compiler call; a static archive needs the
# private requirements, RE2, PCRE2, libzstd and zlib, on the link line as well.
set(static)
set(rpath)
if(QUORVEL_SHARED)
  set(rpath -Wl,-rpath,${prefix}/lib)
else()
  set(static --static)
endif()
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
  pkg-config ${static} --cflags --libs quorvel)
separate_arguments(flags UNIX_COMMAND "${output}")
separate_arguments(consumer_flags UNIX_COMMAND "${QUORVEL_CONSUMER_FLAGS}")
run(${QUORVEL_CXX_COMPILER} -std=c++20 ${consumer_flags} ${QUORVEL_CONSUMER_SOURCE}/main.cpp
  ${flags} ${rpath} -o ${QUORVEL_WORK_DIR}/pkg-config-consumer)
run_consumer(${QUORVEL_WORK_DIR}/pkg-config-consumer)
if(NOT QUORVEL_SHARED)
  # Every member of the archive, as in the CMake package's build.
  list(TRANSFORM flags REPLACE "^-lquorvel$" "-Wl,--whole-archive;-lquorvel;-Wl,--no-whole-archive")
  run(${QUORVEL_CXX_COMPILER} -std=c++20 ${consumer_flags} ${QUORVEL_CONSUMER_SOURCE}/main.cpp
    ${flags} -o ${QUORVEL_WORK_DIR}/pkg-config-whole-archive-consumer)
  run_consumer(${QUORVEL_WORK_DIR}/pkg-config-whole-archive-consumer)
endif()
